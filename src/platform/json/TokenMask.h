#pragma once
// Hides secrets in log text: the value of every "token" key (letter case ignored, escapes decoded,
// at any depth) becomes "***". Works on any text, also one that is not valid JSON, so a broken
// frame never leaks a secret into the log.
#include <string>
#include <string_view>

namespace Platform::Json {

std::string MaskTokens(std::string_view text);

}  // namespace Platform::Json
