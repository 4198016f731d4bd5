#pragma once
// Hides secrets in log text: the value of every "token" key (letter case ignored, escapes decoded,
// at any depth) becomes "***". Works on any text, also one that is not valid JSON, so a broken
// frame never leaks a secret into the log.
#include <string>
#include <string_view>

namespace Platform {

std::string MaskTokens(std::string_view text);

// False only when text cannot hold a "token" key: it has "token" in no letter case and no \u
// escape (which could spell the key). One pass over the text, no allocation.
bool MayHoldToken(std::string_view text) noexcept;

}  // namespace Platform
