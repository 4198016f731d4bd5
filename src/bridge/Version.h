#pragma once
#include <string_view>

namespace Quovina::App::UBridge {

// The module's version text (a build setting); only written to the log.
#ifndef QVN_VERSION
#define QVN_VERSION "0.0.0-dev"
#endif
inline constexpr std::string_view kVersion = QVN_VERSION;

}  // namespace Quovina::App::UBridge
