#include "bridge/TypeMapper.h"

namespace Quovina::App::UBridge {

using Platform::Json::TypeInfo;

void TypeMapper::Register(std::string_view name, const TypeInfo& request, const TypeInfo& reply) {
    // Every call registers its command again: the usual case needs only the shared locks.
    if (_mapEn.ContainsKey(name) && _mapDn.ContainsKey(name)) return;
    std::string key(name);
    _mapEn.TryAdd(key, &request);
    _mapDn.TryAdd(key, &reply);
}

const TypeInfo& TypeMapper::GetTypeEncode(std::string_view name) const {
    auto type = _mapEn.TryGet(name);
    return type ? **type : Platform::Json::PlainValueType();
}

const TypeInfo& TypeMapper::GetTypeDecode(std::string_view name) const {
    auto type = _mapDn.TryGet(name);
    return type ? **type : Platform::Json::PlainValueType();
}

}  // namespace Quovina::App::UBridge
