/*
 * Builds sample records and raw bytes for serialization tests. Each record passes its members by
 * reference to a visitor in one call of VisitMembers, so a single function can serve both reading
 * and writing. The order in that call is the order in which a visitor meets the members.
 * Filled::Make supplies a fully populated record, and Hex turns readable text into bytes.
 */
#pragma once
// Small records shaped like the game's, for the byte-form and store tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Ketterbol/Core/KtValue.h>
#include <Ketterbol/Data/BinaryFormat.h>

namespace Fixtures {

using Ketterbol::Core::KtValue;
using Ketterbol::Data::OrderedMap;

inline std::vector<uint8_t> Hex(std::string_view text) {
    std::vector<uint8_t> out;
    int hi = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            continue;
        // A byte needs two digits, and the first waits in hi across skipped characters, so "4 B"
        // gives the single byte 0x4B. A last digit without a partner is dropped: "4B7" also gives
        // just 0x4B.
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<uint8_t>(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

// An unlock entry: two booleans.
struct Entry {
    static constexpr std::string_view kQualifiedName = "Fixtures.Entry";
    bool unlocked = false;
    bool used = false;
    template <class V>
    void VisitMembers(V& v) {
        v(unlocked, used);
    }
    friend bool operator==(const Entry&, const Entry&) = default;
};

struct Currency {
    static constexpr std::string_view kQualifiedName = "Fixtures.Currency";
    std::shared_ptr<KtValue<double>> coin;
    template <class V>
    void VisitMembers(V& v) {
        v(coin);
    }
};

// Three members of different kinds, for partial reads.
struct Three {
    static constexpr std::string_view kQualifiedName = "Fixtures.Three";
    std::shared_ptr<KtValue<int32_t>> level;
    std::optional<std::string> name;
    std::optional<std::vector<std::optional<std::string>>> tags;
    template <class V>
    void VisitMembers(V& v) {
        v(level, name, tags);
    }
};

// The game-sized record: a few cells, a list of texts and a dictionary of entries.
struct Filled {
    static constexpr std::string_view kQualifiedName = "Fixtures.Filled";
    std::shared_ptr<KtValue<bool>> music;
    std::shared_ptr<KtValue<int32_t>> level;
    std::shared_ptr<KtValue<float>> volume;
    std::shared_ptr<KtValue<double>> coin;
    std::optional<std::vector<std::optional<std::string>>> names;
    std::optional<OrderedMap<std::optional<Entry>>> items;
    template <class V>
    void VisitMembers(V& v) {
        v(music, level, volume, coin, names, items);
    }

    static Filled Make() {
        Filled f;
        f.music = KtValue<bool>::Make(true);
        f.level = KtValue<int32_t>::Make(42);
        f.volume = KtValue<float>::Make(0.75f);
        f.coin = KtValue<double>::Make(123456.5);
        // The optional must hold a list before push_back reaches through it; the same goes for
        // items below.
        f.names.emplace();
        for (int i = 0; i < 50; ++i) f.names->push_back("Item_" + std::to_string(i));
        f.items.emplace();
        // The flags take all four combinations: entry 2 is unlocked only, 3 is used only, 0 and 6
        // are both, and 1 is neither.
        for (int i = 0; i < 100; ++i)
            f.items->TryAdd("weapon_" + std::to_string(i), Entry{i % 2 == 0, i % 3 == 0});
        return f;
    }
};

}  // namespace Fixtures

namespace Fixtures {
// True only for a shared_ptr to a KtValue; other member types, such as an optional, fall to this
// false case.
template <class M>
struct IsCell : std::false_type {};
template <class T>
struct IsCell<std::shared_ptr<Ketterbol::Core::KtValue<T>>> : std::true_type {};
}  // namespace Fixtures
