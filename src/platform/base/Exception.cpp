/*
 * Looks into failures held by exception_ptr, rethrowing and catching them to reach their message
 * or the deepest failure of their chain.
 */
#include "platform/base/Exception.h"

namespace Platform {

std::string MessageOf(const std::exception_ptr& e) {
    if (!e) return {};
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "Unknown failure";
    }
}

std::string AggregateException::MessageOf(const std::exception_ptr& inner) {
    return "One or more errors occurred. (" + Platform::MessageOf(inner) + ")";
}

std::exception_ptr Innermost(std::exception_ptr e) {
    while (e) {
        const auto* x = As<Exception>(e);
        // A failure that is not a Platform::Exception has no inner failure to follow, so it ends
        // the chain.
        if (!x || !x->InnerException()) return e;
        e = x->InnerException();
    }
    return e;
}

}  // namespace Platform
