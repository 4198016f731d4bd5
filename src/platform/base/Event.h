#pragma once
// A multicast event: handlers are raised in subscription order on a snapshot of the list, so a
// handler may add or remove handlers (the change applies from the next raise).
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    Token Add(Handler h) {
        std::lock_guard lock(_mutex);
        Token t = ++_next;
        _handlers.emplace_back(t, std::make_shared<Handler>(std::move(h)));
        return t;
    }
    void Remove(Token t) {
        std::lock_guard lock(_mutex);
        std::erase_if(_handlers, [t](auto& p) { return p.first == t; });
    }
    void Clear() {
        std::lock_guard lock(_mutex);
        _handlers.clear();
    }
    bool Empty() const {
        std::lock_guard lock(_mutex);
        return _handlers.empty();
    }
    size_t Count() const {
        std::lock_guard lock(_mutex);
        return _handlers.size();
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }
    void Raise(Args... args) const {
        std::vector<std::shared_ptr<Handler>> snapshot;
        {
            std::lock_guard lock(_mutex);
            for (auto& [t, h] : _handlers) snapshot.push_back(h);
        }
        for (auto& h : snapshot) (*h)(args...);
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<Token, std::shared_ptr<Handler>>> _handlers;
    Token _next = 0;
};

}  // namespace Platform
