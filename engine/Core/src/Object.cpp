/*
 * Hands each engine object a slot for its lifetime and reuses freed ones. Releasing a slot raises
 * its generation, so a saved slot and generation pair can be recognized as stale once the slot has
 * a new owner.
 */
#include <Engine/Core/Object.h>

namespace Engine {
namespace Detail {

uint32_t AcquireSlot(Object* object) {
    if (g_slots.empty()) g_slots.resize(1);  // slot 0 stays unused
    uint32_t slot;
    if (!g_freeSlots.empty()) {
        slot = g_freeSlots.back();
        g_freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(g_slots.size());
        g_slots.push_back(Slot{});
    }
    g_slots[slot].object = object;
    ++g_liveObjects;
    return slot;
}

void ReleaseSlot(uint32_t slot) {
    g_slots[slot].object = nullptr;
    ++g_slots[slot].generation;
    g_freeSlots.push_back(slot);
    --g_liveObjects;
}

}  // namespace Detail

namespace {
uint64_t g_nextId = 1;
}

// Members initialize in declaration order, so slot_ has to be declared before generation_.
Object::Object()
    : slot_(Detail::AcquireSlot(this)), generation_(Detail::g_slots[slot_].generation), id_(g_nextId++) {}

Object::~Object() {
    Detail::ReleaseSlot(slot_);
}

}  // namespace Engine
