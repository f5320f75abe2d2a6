#pragma once
// A text-keyed map that iterates in insertion order, so a saved dictionary always writes the same bytes.
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Ketterbol::Data {

template <class V>
class OrderedMap {
public:
    using Entry = std::pair<const std::string, V>;

    OrderedMap() = default;
    OrderedMap(const OrderedMap& o) { *this = o; }
    OrderedMap& operator=(const OrderedMap& o) {
        if (this != &o) {
            Clear();
            for (const auto& [k, v] : o) TryAdd(k, v);
        }
        return *this;
    }
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Reserve(std::size_t n) { index_.reserve(n); }
    void Clear() {
        entries_.clear();
        index_.clear();
    }

    bool Contains(std::string_view key) const { return index_.find(std::string(key)) != index_.end(); }
    V* Find(std::string_view key) {
        auto it = index_.find(std::string(key));
        return it == index_.end() ? nullptr : &it->second->second;
    }
    const V* Find(std::string_view key) const { return const_cast<OrderedMap*>(this)->Find(key); }

    // Adds at the end; false (and nothing changed) when the key is already there.
    bool TryAdd(std::string key, V value) {
        if (index_.find(key) != index_.end()) return false;
        entries_.emplace_back(key, std::move(value));
        index_.emplace(std::move(key), std::prev(entries_.end()));
        return true;
    }
    // The value of the key, added at the end with V{} when missing.
    V& operator[](const std::string& key) {
        if (V* v = Find(key)) return *v;
        TryAdd(key, V{});
        return entries_.back().second;
    }
    // The remaining entries keep their order.
    bool Remove(std::string_view key) {
        auto it = index_.find(std::string(key));
        if (it == index_.end()) return false;
        entries_.erase(it->second);
        index_.erase(it);
        return true;
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

private:
    std::list<Entry> entries_;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

}  // namespace Ketterbol::Data
