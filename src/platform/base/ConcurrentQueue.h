#pragma once
// A first-in first-out queue for many producers and one consumer. Enqueue may be called from any
// thread at any time and never blocks or waits for another thread (one atomic exchange per item);
// TryDequeue and Clear belong to the single consumer thread. An item whose producer is still
// between its two steps becomes visible, in order, at a later TryDequeue.
#include <atomic>
#include <cstddef>
#include <optional>
#include <utility>

namespace Platform {

template <class T>
class ConcurrentQueue {
public:
    ConcurrentQueue() : _head(new Node), _tail(_head.load(std::memory_order_relaxed)) {}
    ~ConcurrentQueue() {
        Node* n = _tail;
        while (n) {
            Node* next = n->next.load(std::memory_order_relaxed);
            delete n;
            n = next;
        }
    }
    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;

    void Enqueue(T value) {
        Node* n = new Node;
        n->value.emplace(std::move(value));
        _count.fetch_add(1, std::memory_order_relaxed);
        Node* previous = _head.exchange(n, std::memory_order_acq_rel);
        previous->next.store(n, std::memory_order_release);
    }

    // Consumer only.
    bool TryDequeue(T& out) {
        Node* next = _tail->next.load(std::memory_order_acquire);
        if (!next) return false;
        out = std::move(*next->value);
        next->value.reset();
        delete _tail;
        _tail = next;
        _count.fetch_sub(1, std::memory_order_relaxed);
        return true;
    }

    // Consumer only. Drops every item visible now.
    void Clear() {
        T dropped;
        while (TryDequeue(dropped)) {
        }
    }

    // Approximate while producers are running.
    size_t Count() const { return _count.load(std::memory_order_relaxed); }
    bool IsEmpty() const { return Count() == 0; }

private:
    struct Node {
        std::atomic<Node*> next{nullptr};
        std::optional<T> value;
    };
    std::atomic<Node*> _head;  // the newest node; producers swap themselves in here
    Node* _tail;               // the consumer's sentinel; its successor is the oldest item
    std::atomic<size_t> _count{0};
};

}  // namespace Platform
