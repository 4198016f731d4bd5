#pragma once
// The command-to-type map: which type a command's argument has and as which type its reply's
// payload is read. The first registration of a command wins in each map separately and is never
// replaced, also when several threads register at once.
#include <string>
#include <string_view>

#include "platform/base/ConcurrentMap.h"
#include "platform/json/TypeInfo.h"

namespace Quovina::App::UBridge {

class TypeMapper {
public:
    // Q is the request argument type, R the reply type; void or Platform::Json::Value stand for
    // the plain-value type.
    template <class Q, class R>
    void Register(std::string_view name) {
        Register(name, Platform::Json::TypeOf<Q>(), Platform::Json::TypeOf<R>());
    }
    void Register(std::string_view name, const Platform::Json::TypeInfo& request,
                  const Platform::Json::TypeInfo& reply);

    // The registered type, or the plain-value type for a command never registered.
    const Platform::Json::TypeInfo& GetTypeEncode(std::string_view name) const;
    const Platform::Json::TypeInfo& GetTypeDecode(std::string_view name) const;

private:
    Platform::ConcurrentMap<std::string, const Platform::Json::TypeInfo*> _mapEn;
    Platform::ConcurrentMap<std::string, const Platform::Json::TypeInfo*> _mapDn;
};

}  // namespace Quovina::App::UBridge
