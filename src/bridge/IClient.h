#pragma once
// What the service clients call. Call sends a request frame and completes with the reply's
// payload as the expected type, or fails with ApiException (code 1); Push sends a one-way frame
// and returns at once. The typed forms are thin wrappers over the two virtual operations.
#include <optional>
#include <string>
#include <type_traits>

#include "platform/json/Boxed.h"
#include "platform/json/TypeInfo.h"
#include "platform/json/Value.h"
#include "platform/tasks/Task.h"

namespace Quovina::App::UBridge {

namespace Detail {
// Box takes its argument by value: a caller that gives the argument up has it moved in.
template <class P>
struct PayloadOf {
    using Type = P;
    static Platform::Json::Boxed Box(P p) { return Platform::Json::Boxed::Of<P>(std::move(p)); }
};
template <class P>
struct PayloadOf<std::optional<P>> {
    using Type = P;
    static Platform::Json::Boxed Box(std::optional<P> p) {
        return p ? Platform::Json::Boxed::Of<P>(std::move(*p)) : Platform::Json::Boxed();
    }
};
}  // namespace Detail

class IClient {
public:
    virtual ~IClient() = default;

    // Completes with a payload whose type is replyType (never empty).
    virtual Platform::Task<Platform::Json::Boxed> CallBoxed(std::string method, Platform::Json::Boxed args,
                                                            const Platform::Json::TypeInfo& requestType,
                                                            const Platform::Json::TypeInfo& replyType) = 0;
    virtual void PushBoxed(std::string method, Platform::Json::Boxed args) = 0;

    // A call without argument.
    template <class T>
    Platform::Task<T> Call(std::string method) {
        return Unbox<T>(CallBoxed(std::move(method), {}, Platform::Json::PlainValueType(), Platform::Json::TypeOf<T>()));
    }
    // A call with an argument (moved in when given up, copied otherwise); an absent optional
    // sends no payload.
    template <class T, class P>
    Platform::Task<T> Call(std::string method, P&& args) {
        using D = Detail::PayloadOf<std::remove_cvref_t<P>>;
        return Unbox<T>(CallBoxed(std::move(method), D::Box(std::forward<P>(args)),
                                  Platform::Json::TypeOf<typename D::Type>(), Platform::Json::TypeOf<T>()));
    }
    template <class P>
    void Push(std::string method, P&& args) {
        PushBoxed(std::move(method), Detail::PayloadOf<std::remove_cvref_t<P>>::Box(std::forward<P>(args)));
    }

private:
    // The payload is moved out when nothing else holds it (the usual case: the reply's frame and
    // the call's tasks have all been given up by now).
    template <class T>
    static Platform::Task<T> Unbox(Platform::Task<Platform::Json::Boxed> call) {
        Platform::Json::Boxed payload = co_await std::move(call);
        if constexpr (std::is_void_v<T>) {
            co_return Platform::Json::Value();
        } else {
            co_return std::move(*payload.GetMut<T>());
        }
    }
};

}  // namespace Quovina::App::UBridge
