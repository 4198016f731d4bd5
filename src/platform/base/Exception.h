#pragma once
// The failure family. Every failure of the system is a Platform::Exception: a message and an
// optional inner failure, so "the innermost failure" can be followed down the chain.
#include <exception>
#include <memory>
#include <string>

namespace Platform {

class Exception : public std::exception {
public:
    explicit Exception(std::string message, std::exception_ptr inner = nullptr)
        : _message(std::move(message)), _inner(std::move(inner)) {}
    const char* what() const noexcept override { return _message.c_str(); }
    const std::string& Message() const noexcept { return _message; }
    const std::exception_ptr& InnerException() const noexcept { return _inner; }
    // The name the system prints for this kind, e.g. "System.Exception".
    virtual const char* TypeName() const noexcept { return "System.Exception"; }

private:
    std::string _message;
    std::exception_ptr _inner;
};

#define QVN_DECLARE_EXCEPTION(Name, Base, Printed)                                        \
    class Name : public Base {                                                            \
    public:                                                                               \
        using Base::Base;                                                                 \
        const char* TypeName() const noexcept override { return Printed; }                \
    }

QVN_DECLARE_EXCEPTION(ArgumentException, Exception, "System.ArgumentException");
QVN_DECLARE_EXCEPTION(ArgumentNullException, ArgumentException, "System.ArgumentNullException");
QVN_DECLARE_EXCEPTION(FormatException, Exception, "System.FormatException");
QVN_DECLARE_EXCEPTION(InvalidOperationException, Exception, "System.InvalidOperationException");
QVN_DECLARE_EXCEPTION(IndexOutOfRangeException, Exception, "System.IndexOutOfRangeException");
QVN_DECLARE_EXCEPTION(KeyNotFoundException, Exception, "System.Collections.Generic.KeyNotFoundException");
QVN_DECLARE_EXCEPTION(TimeoutException, Exception, "System.TimeoutException");
QVN_DECLARE_EXCEPTION(OperationCanceledException, Exception, "System.OperationCanceledException");
QVN_DECLARE_EXCEPTION(NotSupportedException, Exception, "System.NotSupportedException");
QVN_DECLARE_EXCEPTION(NullReferenceException, Exception, "System.NullReferenceException");

// Wraps the failure of a task whose result was read inside a continuation.
class AggregateException : public Exception {
public:
    explicit AggregateException(std::exception_ptr inner)
        : Exception(MessageOf(inner), inner) {}
    const char* TypeName() const noexcept override { return "System.AggregateException"; }

private:
    static std::string MessageOf(const std::exception_ptr& inner);
};

// The message of a failure carried by an exception_ptr ("" for none, what() otherwise).
std::string MessageOf(const std::exception_ptr& e);
// Follows InnerException() down to the last failure of the chain.
std::exception_ptr Innermost(std::exception_ptr e);

// Runs f() and returns the failure it raised, or null.
template <class F>
std::exception_ptr Capture(F&& f) {
    try {
        f();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Returns a pointer to the failure as E when it is one, or null.
template <class E>
const E* As(const std::exception_ptr& e) {
    if (!e) return nullptr;
    try {
        std::rethrow_exception(e);
    } catch (const E& x) {
        return &x;  // the exception object lives as long as the exception_ptr
    } catch (...) {
    }
    return nullptr;
}

}  // namespace Platform
