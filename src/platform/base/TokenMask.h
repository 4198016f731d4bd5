#pragma once
// Hides secrets in log text: the value of every "token" key (letter case ignored, escapes decoded,
// at any depth of JSON texts written into strings, however their quotes, letters and blanks are
// escaped) becomes "***". Works on any text, also one that is not valid JSON, so a broken frame
// never leaks a secret into the log. Linear in the text at any depth.
#include <string>
#include <string_view>

namespace Platform {

std::string MaskTokens(std::string_view text);

// False only when MaskTokens would leave text as it is: no quote of any depth (whose spelling
// ends in '"' or, written \u0022, in '2') is followed by the key's letters, or by an escape
// that may stand for them. Looks closer only there, allocates nothing.
bool MayHoldToken(std::string_view text) noexcept;

}  // namespace Platform
