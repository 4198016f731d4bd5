/*
 * Holds a host reply as code, message and data, and gives callers several ways to open it.
 * GetOrThrow goes through HandleRsp, which logs, throws for a non-zero code and then hands out the
 * data. ThrowIfError, GetOrDefault, GetOrNull, Map and the callbacks branch on the code alone and
 * write no log line themselves. The Task overloads await the envelope first, so an exception of
 * the awaited task leaves them unchanged and before any of this handling.
 */
#pragma once
// The result envelope of every "biz." reply and the two failure kinds of the bridge:
// LogicException (the host refused the operation) and ApiException (transport or system failure).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "bridge/ULog.h"
#include "platform/base/Exception.h"
#include "platform/json/Json.h"
#include "platform/json/TypeInfo.h"
#include "platform/tasks/Task.h"

namespace Quovina::App::UBridge {

class LogicException : public Platform::Exception {
public:
    LogicException(int32_t code, std::string message) : Exception(std::move(message)), _code(code) {}
    int32_t Code() const noexcept { return _code; }
    const char* TypeName() const noexcept override { return "Quovina.App.UBridge.LogicException"; }

private:
    int32_t _code;
};

class ApiException : public Platform::Exception {
public:
    ApiException(int32_t code, std::string message) : Exception(std::move(message)), _code(code) {}
    int32_t Code() const noexcept { return _code; }
    const char* TypeName() const noexcept override { return "Quovina.App.UBridge.ApiException"; }

private:
    int32_t _code;
};

// Numbers and flags carry their empty value (0, false); everything else may be absent.
template <class T>
using ApiData = std::conditional_t<std::is_arithmetic_v<T> || std::is_enum_v<T>, T, std::optional<T>>;

// The envelope's data may be absent whatever its type: null reads as the empty value, so a host
// error whose "data" is null still reaches the caller as that error (and not as a time-out).
struct NullAsEmptyConverter {
    template <Platform::Json::Detail::Element E, class M>
    static void Read(E e, M& out) {
        // The null test must come before ReadElement: M may be a plain bool or number, which has
        // no way to hold null.
        if (e.IsNull())
            out = M{};
        else
            out = Platform::Json::ReadElement<M>(e);
    }
    template <class M>
    static void Write(Platform::Json::Writer& w, const M& value) {
        Platform::Json::WriteValue(w, value);
    }
};

template <class T>
struct ApiRsp {
    int32_t Code = 0;
    std::optional<std::string> ErrorMsg;
    // The braces matter for plain types: an ApiRsp<int32_t> that was never filled holds 0 and not
    // an indeterminate value.
    ApiData<T> Data{};

    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        // The converter covers data alone. A null code is still a read error, so a malformed
        // envelope cannot pass for a success with code 0.
        return std::make_tuple(Field("code", &ApiRsp::Code), Field("errorMsg", &ApiRsp::ErrorMsg),
                               Field("data", &ApiRsp::Data, NullAsEmptyConverter{}));
    }
};

}  // namespace Quovina::App::UBridge

// Builds the envelope's name from the short name of its data type: Quovina.App.UBridge.Echo gives
// Quovina.App.UBridge.ApiRsp<Echo>, which the bridge's mismatch line shortens to ApiRsp<Echo>.
template <class T>
struct Platform::TypeNameTrait<Quovina::App::UBridge::ApiRsp<T>> {
    static inline const std::string Full =
        "Quovina.App.UBridge.ApiRsp<" + std::string(Platform::ShortTypeName(Platform::Json::TypeNameOf<T>())) + ">";
};

namespace Quovina::App::UBridge {

class ApiResponseExtensions {
public:
    // ThrowForCode compares against Success, BizErrorCodeSystem and BizErrorCodeNetwork.
    // BizErrorCodeUnknown gets no branch of its own; 9900000 falls under the system range.
    struct BizErrorCodes {
        static constexpr int32_t Success = 0;
        static constexpr int32_t BizErrorCode = 100000;
        static constexpr int32_t BizErrorCodeLogic = 200000;
        static constexpr int32_t BizErrorCodeSystem = 300000;
        static constexpr int32_t BizErrorCodeNetwork = 8800000;
        static constexpr int32_t BizErrorCodeUnknown = 9900000;
    };

    template <class T>
    static ApiData<T> GetOrThrow(const ApiRsp<T>& response) {
        return HandleRsp(response);
    }
    template <class T>
    static ApiData<T> GetOrThrow(ApiRsp<T>&& response) {
        return HandleRsp(std::move(response));
    }
    template <class T>
    static Platform::Task<ApiData<T>> GetOrThrow(Platform::Task<ApiRsp<T>> task) {
        co_return HandleRsp(co_await std::move(task));
    }

    static void ThrowIfError(const ApiRsp<Platform::Json::Value>& response);
    static Platform::Task<void> ThrowIfError(Platform::Task<ApiRsp<Platform::Json::Value>> task) {
        ThrowIfError(co_await std::move(task));
    }

    // The default stands in for a failed reply, not for missing data: code 0 with absent data
    // returns the absent value.
    template <class T>
    static ApiData<T> GetOrDefault(const ApiRsp<T>& response, ApiData<T> defaultValue) {
        return response.Code == 0 ? response.Data : defaultValue;
    }
    template <class T>
    static Platform::Task<ApiData<T>> GetOrDefault(Platform::Task<ApiRsp<T>> task, ApiData<T> defaultValue) {
        co_return GetOrDefault(co_await std::move(task), std::move(defaultValue));
    }
    // For a number or flag the result of a failure is 0 or false, which a caller cannot tell from
    // a real 0; use IsSuccess where that matters.
    template <class T>
    static ApiData<T> GetOrNull(const ApiRsp<T>& response) {
        return response.Code == 0 ? response.Data : ApiData<T>{};
    }
    template <class T>
    static Platform::Task<ApiData<T>> GetOrNull(Platform::Task<ApiRsp<T>> task) {
        co_return GetOrNull(co_await std::move(task));
    }
    template <class T>
    static bool IsSuccess(const ApiRsp<T>& response) {
        return response.Code == 0;
    }
    template <class T>
    static bool IsFailure(const ApiRsp<T>& response) {
        return response.Code != 0;
    }
    // Returns the very object passed in, so calls can be chained; the reference is valid no longer
    // than that argument. An empty action is skipped.
    template <class T>
    static const ApiRsp<T>& OnSuccess(const ApiRsp<T>& response, const std::function<void(const ApiData<T>&)>& action) {
        if (action && response.Code == 0) action(response.Data);
        return response;
    }
    template <class T>
    static const ApiRsp<T>& OnFailure(const ApiRsp<T>& response,
                                      const std::function<void(int32_t, const std::optional<std::string>&)>& action) {
        if (action && response.Code != 0) action(response.Code, response.ErrorMsg);
        return response;
    }
    // The transform takes the source's data and gives the new data.
    template <class R, class T>
    static ApiRsp<R> Map(const ApiRsp<T>& response, const std::function<ApiData<R>(const ApiData<T>&)>& transform) {
        ApiRsp<R> out;
        if (response.Code != 0) {
            out.Code = response.Code;
        } else {
            // Checked on the success path only, so a failed reply maps without looking at the
            // transform. An empty one throws here, before std::function could raise its own
            // bad_function_call.
            if (!transform) throw Platform::ArgumentNullException("Value cannot be null. (Parameter 'transform')");
            out.Code = 0;
            out.Data = transform(response.Data);
        }
        // The message is carried over on both paths; a failed reply keeps its code and text and
        // has empty data of the new type.
        out.ErrorMsg = response.ErrorMsg;
        return out;
    }
    // The transform is taken by value because the coroutine may be suspended after the caller's
    // own function object is gone.
    template <class R, class T>
    static Platform::Task<ApiRsp<R>> Map(Platform::Task<ApiRsp<T>> task,
                                         std::function<ApiData<R>(const ApiData<T>&)> transform) {
        co_return Map<R, T>(co_await std::move(task), transform);
    }

private:
    // T cannot be deduced from the parameter, so a plain HandleRsp(response) resolves to one of
    // the two overloads below, and they name T and the value category explicitly to get here.
    template <class T, class Rsp>
    static ApiData<T> HandleRsp(Rsp&& response) {
        using Data = ApiData<T>;
        constexpr bool kPlain = std::is_arithmetic_v<T> || std::is_enum_v<T>;
        // Plain types have no absent state, so their line reads "data is null: False, type match:
        // True" even when the code is a failure. The type match flag is just the opposite of
        // absent.
        bool absent = false;
        if constexpr (!kPlain) absent = !response.Data.has_value();
        LogProcessing(response.Code, Platform::ShortTypeName(Platform::Json::TypeNameOf<T>()), absent, !absent,
                      response.ErrorMsg);
        ThrowForCode(response.Code, response.ErrorMsg);
        std::string text;
        if constexpr (kPlain) {
            text = LogText(response.Data);
        } else if (response.Data) {
            // A string is logged in full, while a record is logged by its type name, so its field
            // values do not reach this line.
            if constexpr (std::is_same_v<T, std::string>)
                text = *response.Data;
            else
                text = std::string(Platform::Json::TypeNameOf<T>());
        }
        LogSuccess(text);
        // Comes last because the text above reads Data: for an rvalue envelope this moves the data
        // out, for an lvalue it copies and leaves the caller's envelope intact.
        return Data(std::forward<Rsp>(response).Data);
    }
    template <class T>
    static ApiData<T> HandleRsp(const ApiRsp<T>& response) {
        return HandleRsp<T, const ApiRsp<T>&>(response);
    }
    template <class T>
    static ApiData<T> HandleRsp(ApiRsp<T>&& response) {
        return HandleRsp<T, ApiRsp<T>>(std::move(response));
    }

    static void LogProcessing(int32_t code, std::string_view typeName, bool dataAbsent, bool typeMatch,
                              const std::optional<std::string>& errorMsg);
    static void LogSuccess(const std::string& dataText);
    // Throws the failure a non-zero code stands for.
    static void ThrowForCode(int32_t code, const std::optional<std::string>& errorMsg);
};

}  // namespace Quovina::App::UBridge
