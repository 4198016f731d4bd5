#pragma once
// A message channel. Handlers are added and removed lock-free: each change builds a new list and
// swaps it in with compare-and-swap; a raise reads the list once and calls it in order.
#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Quovina::App::UBridge {

// Arg is how handlers take the message: const T& (all see the raised one) or T (each gets its
// own: copies, and the raised message itself moved into the last handler).
template <class T, class Arg = const T&>
class LockFreeEvent {
public:
    using Handler = std::function<void(Arg)>;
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
    void Raise(const T& value) const
        requires std::is_same_v<Arg, const T&>
    {
        auto list = std::atomic_load(&_list);
        if (!list) return;
        for (auto& e : *list) e->handler(value);
    }
    void Raise(T value) const
        requires std::is_same_v<Arg, T>
    {
        auto list = std::atomic_load(&_list);
        if (!list || list->empty()) return;
        for (size_t i = 0; i + 1 < list->size(); ++i) (*list)[i]->handler(value);
        list->back()->handler(std::move(value));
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
    // For a handler that keeps the message: it gets one of its own, which a transporter that made
    // the message may move into it. By default a copy. Removed like the others.
    virtual int64_t AddMessageReceivedByValue(std::function<void(TOut)> handler) {
        return AddMessageReceived([handler = std::move(handler)](const TOut& message) { handler(message); });
    }
    virtual void RemoveMessageReceived(int64_t token) = 0;
};

}  // namespace Quovina::App::UBridge
