#pragma once
// Helpers the record tests share: a record read and written back, and the outcome of a read as
// text ("!" and the key path when the reader refuses it).
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace Quovina::App::UBridge::RecordTest {

template <class T>
std::string Echo(std::string_view json) {
    return Platform::Json::Write(Platform::Json::Read<T>(json));
}

inline std::string Outcome(std::string (*f)(std::string_view), std::string_view json) {
    try {
        return f(json);
    } catch (const Platform::Json::JsonException& e) {
        return "!$" + e.Path();
    }
}

}  // namespace Quovina::App::UBridge::RecordTest
