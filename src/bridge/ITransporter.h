#pragma once
// A message channel. Handlers are added and removed lock-free: each change builds a new list and
// swaps it in with compare-and-swap; a raise reads the list once and calls it in order.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Quovina::App::UBridge {

template <class T>
class LockFreeEvent {
public:
    using Handler = std::function<void(const T&)>;
    using Token = int64_t;

    Token Add(Handler h) {
        Token token = _next.fetch_add(1) + 1;
        auto entry = std::make_shared<const Entry>(Entry{token, std::move(h)});
        auto current = std::atomic_load(&_list);
        for (;;) {
            auto next = std::make_shared<List>(current ? *current : List{});
            next->push_back(entry);
            std::shared_ptr<const List> desired = next;
            if (std::atomic_compare_exchange_weak(&_list, &current, desired)) return token;
        }
    }
    void Remove(Token token) {
        auto current = std::atomic_load(&_list);
        for (;;) {
            if (!current) return;
            auto next = std::make_shared<List>(*current);
            std::erase_if(*next, [token](auto& e) { return e->token == token; });
            std::shared_ptr<const List> desired = next;
            if (std::atomic_compare_exchange_weak(&_list, &current, desired)) return;
        }
    }
    bool HasHandlers() const {
        auto list = std::atomic_load(&_list);
        return list && !list->empty();
    }
    void Raise(const T& value) const {
        auto list = std::atomic_load(&_list);
        if (!list) return;
        for (auto& e : *list) e->handler(value);
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    using List = std::vector<std::shared_ptr<const Entry>>;
    std::shared_ptr<const List> _list;
    std::atomic<Token> _next{0};
};

template <class TIn, class TOut>
class ITransporter {
public:
    virtual ~ITransporter() = default;
    virtual void Send(const TIn& message) = 0;
    virtual int64_t AddMessageReceived(std::function<void(const TOut&)> handler) = 0;
    virtual void RemoveMessageReceived(int64_t token) = 0;
};

}  // namespace Quovina::App::UBridge
