#pragma once
// A two-key dictionary: first key -> (second key -> value). Reading a first key that is missing adds an
// empty inner dictionary for it, as the indexer of a dictionary of dictionaries would be used.
#include <map>

template <class TKey1, class TKey2, class TValue>
class MultiKeyDictionary : public std::map<TKey1, std::map<TKey2, TValue>> {
public:
    using Inner = std::map<TKey2, TValue>;

    bool ContainsKey(const TKey1& key1, const TKey2& key2) const {
        const auto outer = this->find(key1);
        return outer != this->end() && outer->second.find(key2) != outer->second.end();
    }
};
