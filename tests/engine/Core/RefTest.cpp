#include <gtest/gtest.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Object.h>
#include <Engine/Core/Runtime.h>

using namespace Engine;

namespace {

// An object and its Ref die; the freed slot (and most likely the same memory) is handed to a new
// object again and again. The stale handle must never come back to life on any of them.
TEST(Ref, AStaleHandleStaysNullWhileItsSlotIsReusedManyTimes) {
    Runtime rt;
    GameObject& first = GameObject::Create("first");
    const Ref<GameObject> stale = first;
    const Ref<Object> staleBase = stale;
    DestroyImmediate(first);
    ASSERT_FALSE(stale);

    const std::size_t slots = Detail::g_slots.size();
    for (int i = 0; i < 20000; ++i) {
        GameObject& next = GameObject::Create("next");
        const Ref<GameObject> fresh = next;
        ASSERT_EQ(fresh.Get(), &next);
        ASSERT_EQ(stale.Get(), nullptr) << "round " << i;
        ASSERT_EQ(staleBase.Get(), nullptr) << "round " << i;
        ASSERT_FALSE(stale == fresh) << "round " << i;
        ASSERT_THROW((void)stale->Name(), MissingReferenceError);
        DestroyImmediate(next);
        ASSERT_FALSE(fresh);
    }
    // The loop really reused the freed slots instead of growing the table.
    EXPECT_EQ(Detail::g_slots.size(), slots);
}

}  // namespace
