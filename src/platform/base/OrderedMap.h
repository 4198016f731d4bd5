#pragma once
// A map that keeps its entries in the order they were first inserted: iteration, and so JSON
// writing and logging, follow that order (the order received, for a map that was read). Keys are
// unique; assigning to a present key keeps its place. Lookups scan the few entries of a small map
// and go through a hash index once it grows; the index hashes with the process's seed, since keys
// read from outside may be chosen to collide. Erasing is linear. Equality compares the entries in
// order, since the order is part of what is written.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/base/SeededHash.h"

namespace Platform {

template <class K, class V, class Hash = SeededHash<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using size_type = size_t;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    // As for std::map, the first of repeated keys wins.
    OrderedMap(std::initializer_list<value_type> entries) {
        reserve(entries.size());
        for (const auto& e : entries) try_emplace(e.first, e.second);
    }
    OrderedMap(const OrderedMap&) = default;
    OrderedMap(OrderedMap&&) noexcept = default;
    // The entries' keys are const, so assignment rebuilds instead of assigning entry by entry.
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            OrderedMap copy(other);
            swap(copy);
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&& other) noexcept {
        OrderedMap moved(std::move(other));
        swap(moved);
        return *this;
    }

    void swap(OrderedMap& other) noexcept {
        _entries.swap(other._entries);
        _slots.swap(other._slots);
    }

    iterator begin() noexcept { return _entries.begin(); }
    iterator end() noexcept { return _entries.end(); }
    const_iterator begin() const noexcept { return _entries.begin(); }
    const_iterator end() const noexcept { return _entries.end(); }
    const_iterator cbegin() const noexcept { return _entries.begin(); }
    const_iterator cend() const noexcept { return _entries.end(); }

    size_t size() const noexcept { return _entries.size(); }
    bool empty() const noexcept { return _entries.empty(); }
    void reserve(size_t n) { _entries.reserve(n); }
    void clear() noexcept {
        _entries.clear();
        _slots.clear();
    }

    iterator find(const K& key) { return begin() + static_cast<std::ptrdiff_t>(IndexOf(key)); }
    const_iterator find(const K& key) const { return begin() + static_cast<std::ptrdiff_t>(IndexOf(key)); }
    bool contains(const K& key) const { return IndexOf(key) != _entries.size(); }
    size_t count(const K& key) const { return contains(key) ? 1 : 0; }

    // The value under key, or null; unlike find, it reads without an end() to compare with.
    V* Find(const K& key) {
        size_t i = IndexOf(key);
        return i == _entries.size() ? nullptr : &_entries[i].second;
    }
    const V* Find(const K& key) const { return const_cast<OrderedMap&>(*this).Find(key); }
    // The keys, in the map's order.
    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(_entries.size());
        for (const auto& entry : _entries) keys.push_back(entry.first);
        return keys;
    }

    V& at(const K& key) {
        size_t i = IndexOf(key);
        if (i == _entries.size()) throw std::out_of_range("OrderedMap::at: no such key");
        return _entries[i].second;
    }
    const V& at(const K& key) const { return const_cast<OrderedMap&>(*this).at(key); }

    V& operator[](const K& key) { return try_emplace(key).first->second; }
    V& operator[](K&& key) { return try_emplace(std::move(key)).first->second; }

    template <class KK, class... Args>
    std::pair<iterator, bool> try_emplace(KK&& key, Args&&... args) {
        size_t i = IndexOf(key);
        if (i != _entries.size()) return {begin() + static_cast<std::ptrdiff_t>(i), false};
        _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<KK>(key)),
                              std::forward_as_tuple(std::forward<Args>(args)...));
        Indexed();
        return {end() - 1, true};
    }
    template <class KK, class VV>
    std::pair<iterator, bool> insert_or_assign(KK&& key, VV&& value) {
        auto result = try_emplace(std::forward<KK>(key), std::forward<VV>(value));
        if (!result.second) result.first->second = std::forward<VV>(value);
        return result;
    }
    template <class KK, class VV>
    std::pair<iterator, bool> emplace(KK&& key, VV&& value) {
        return try_emplace(std::forward<KK>(key), std::forward<VV>(value));
    }
    std::pair<iterator, bool> insert(const value_type& entry) { return try_emplace(entry.first, entry.second); }

    size_t erase(const K& key) {
        size_t i = IndexOf(key);
        if (i == _entries.size()) return 0;
        std::vector<value_type> rest;
        rest.reserve(_entries.size() - 1);
        for (size_t j = 0; j < _entries.size(); ++j) {
            if (j != i) rest.push_back(std::move(_entries[j]));
        }
        _entries.swap(rest);
        _slots.clear();
        if (_entries.size() > LinearLimit) Rehash();
        return 1;
    }

    // The slots that finding every key visits, all told (a small map: the entries it scans): how
    // well the index spreads these keys, for tests and benchmarks.
    size_t ProbesToFindAll() const {
        size_t probes = 0;
        if (_slots.empty()) return _entries.size() * (_entries.size() + 1) / 2;
        size_t mask = _slots.size() - 1;
        for (size_t i = 0; i < _entries.size(); ++i) {
            for (size_t s = Hash{}(_entries[i].first) & mask;; s = (s + 1) & mask) {
                ++probes;
                if (_slots[s] == i) break;
            }
        }
        return probes;
    }

    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a._entries == b._entries; }

private:
    // Up to this many entries a scan beats hashing the key.
    static constexpr size_t LinearLimit = 8;
    static constexpr uint32_t Empty = UINT32_MAX;

    size_t IndexOf(const K& key) const {
        if (_slots.empty()) {
            for (size_t i = 0; i < _entries.size(); ++i) {
                if (_entries[i].first == key) return i;
            }
            return _entries.size();
        }
        size_t mask = _slots.size() - 1;
        for (size_t s = Hash{}(key) & mask;; s = (s + 1) & mask) {
            uint32_t i = _slots[s];
            if (i == Empty) return _entries.size();
            if (_entries[i].first == key) return i;
        }
    }

    // Keeps the index in step after an entry was appended.
    void Indexed() {
        size_t n = _entries.size();
        if (n <= LinearLimit) return;
        if (_slots.size() < 2 * n) {
            Rehash();
        } else {
            Place(n - 1);
        }
    }

    void Rehash() {
        size_t capacity = 16;
        while (capacity < 2 * _entries.size()) capacity *= 2;
        _slots.assign(capacity, Empty);
        for (size_t i = 0; i < _entries.size(); ++i) Place(i);
    }

    void Place(size_t i) {
        size_t mask = _slots.size() - 1;
        size_t s = Hash{}(_entries[i].first) & mask;
        while (_slots[s] != Empty) s = (s + 1) & mask;
        _slots[s] = static_cast<uint32_t>(i);
    }

    std::vector<value_type> _entries;
    std::vector<uint32_t> _slots;  // open addressing: entry indices, Empty for a free slot
};

}  // namespace Platform
