#pragma once
// A small map that remembers the order in which its keys were first added: setting a key that is
// already there replaces its value in place. The mock's answers are listed in that order (cached
// topics first, then fetched ones in the server's order). Lookups are linear; the maps hold a
// batch of words, not a dictionary.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Quovina::App::UBridge {

template <class K, class V>
class InsertionOrderedMap {
public:
    using value_type = std::pair<K, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    InsertionOrderedMap() = default;
    InsertionOrderedMap(std::initializer_list<value_type> items) {
        for (const auto& [k, v] : items) Set(k, v);
    }

    // Adds key at the end, or replaces its value where it stands.
    void Set(const K& key, V value) {
        if (V* found = Find(key)) {
            *found = std::move(value);
        } else {
            _items.emplace_back(key, std::move(value));
        }
    }
    V* Find(const K& key) {
        auto it = std::find_if(_items.begin(), _items.end(), [&](const value_type& p) { return p.first == key; });
        return it == _items.end() ? nullptr : &it->second;
    }
    const V* Find(const K& key) const { return const_cast<InsertionOrderedMap*>(this)->Find(key); }
    bool Contains(const K& key) const { return Find(key) != nullptr; }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(_items.size());
        for (const auto& item : _items) keys.push_back(item.first);
        return keys;
    }

    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }

    bool operator==(const InsertionOrderedMap&) const = default;

private:
    std::vector<value_type> _items;
};

}  // namespace Quovina::App::UBridge
