#pragma once
// A map safe to use from many threads. TryAdd adds only when the key is absent; TryRemove hands
// the removed value to exactly one caller, so two racing removers see one winner.
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace Platform {

template <class K, class V, class Compare = std::less<>>
class ConcurrentMap {
public:
    bool TryAdd(const K& key, V value) {
        std::unique_lock lock(_mutex);
        return _map.try_emplace(key, std::move(value)).second;
    }
    // Returns the stored value for key, adding make() first when absent.
    template <class F>
    V GetOrAdd(const K& key, F&& make) {
        {
            std::shared_lock lock(_mutex);
            auto it = _map.find(key);
            if (it != _map.end()) return it->second;
        }
        std::unique_lock lock(_mutex);
        auto it = _map.find(key);
        if (it == _map.end()) it = _map.emplace(key, make()).first;
        return it->second;
    }
    template <class Q>
    std::optional<V> TryGet(const Q& key) const {
        std::shared_lock lock(_mutex);
        auto it = _map.find(key);
        if (it == _map.end()) return std::nullopt;
        return it->second;
    }
    template <class Q>
    std::optional<V> TryRemove(const Q& key) {
        std::unique_lock lock(_mutex);
        auto it = _map.find(key);
        if (it == _map.end()) return std::nullopt;
        V v = std::move(it->second);
        _map.erase(it);
        return v;
    }
    // Removes the value under key only when pred(value) holds.
    template <class Q, class P>
    std::optional<V> TryRemoveIf(const Q& key, P&& pred) {
        std::unique_lock lock(_mutex);
        auto it = _map.find(key);
        if (it == _map.end() || !pred(std::as_const(it->second))) return std::nullopt;
        V v = std::move(it->second);
        _map.erase(it);
        return v;
    }
    void Set(const K& key, V value) {
        std::unique_lock lock(_mutex);
        _map.insert_or_assign(key, std::move(value));
    }
    template <class Q>
    bool ContainsKey(const Q& key) const {
        std::shared_lock lock(_mutex);
        return _map.find(key) != _map.end();
    }
    size_t Count() const {
        std::shared_lock lock(_mutex);
        return _map.size();
    }
    std::vector<K> Keys() const {
        std::shared_lock lock(_mutex);
        std::vector<K> out;
        for (auto& [k, v] : _map) out.push_back(k);
        return out;
    }
    void Clear() {
        std::unique_lock lock(_mutex);
        _map.clear();
    }

private:
    mutable std::shared_mutex _mutex;
    std::map<K, V, Compare> _map;
};

}  // namespace Platform
