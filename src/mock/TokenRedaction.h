#pragma once
// Hides one secret (the resource server's access token) in log text, in every spelling a reader
// turns back into it: each of its characters may stand plain, as a JSON escape (\uXXXX in any
// letter case, a surrogate pair for characters beyond U+FFFF, or the short escapes \/ \" \\ \b
// \f \n \r \t) or URL-escaped byte by byte (%XX in any letter case), in any mix. Every spelling
// found becomes "***".
//
// Work is linear in the text for a token of bounded length: one pass in which each place is
// tried at most once as the start of a spelling, and a try follows the token character by
// character (a spelling of one character is at most twelve text characters long). A token that
// holds '%' or '\' can be read more than one way at a place; the try then follows each way once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quovina::App::UBridge {

class TokenRedaction {
public:
    // An empty token hides nothing.
    explicit TokenRedaction(std::string_view token);

    // The text with each spelling of the token, leftmost first and without overlaps, replaced.
    // When steps is given, the characters read and written are added to it.
    std::string Redact(std::string_view text, size_t* steps = nullptr) const;

    // cut, or the start of the spelling that Redact would find across it, so that text cut there
    // keeps no part of the token.
    size_t SafeCut(std::string_view text, size_t cut) const;

private:
    // One character of the token: its UTF-8 bytes and its code point (none for a byte that
    // starts no valid UTF-8 sequence, which has no JSON escape of its own).
    struct Unit {
        std::string_view Bytes;
        int32_t CodePoint = -1;
    };

    // The end of the longest spelling that starts at `at`, or npos.
    size_t MatchAt(std::string_view text, size_t at, std::vector<size_t>& frontier, std::vector<size_t>& next,
                   size_t* steps) const;
    // The first spelling that starts in [from, until): its start, and its end through `end`;
    // npos for none.
    size_t Find(std::string_view text, size_t from, size_t until, size_t& end, std::vector<size_t>& frontier,
                std::vector<size_t>& next, size_t* steps) const;

    std::string _token;
    std::vector<Unit> _units;
};

}  // namespace Quovina::App::UBridge
