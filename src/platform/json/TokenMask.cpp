#include "platform/json/TokenMask.h"

#include <cctype>

namespace Platform::Json {
namespace {

// Scans a JSON string starting after its opening quote; returns the index after the closing
// quote (or text.size() when unterminated) and the decoded ASCII content (lower-cased) when it
// is short enough to be the key we look for.
size_t ScanString(std::string_view text, size_t i, std::string* lowered) {
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') return i + 1;
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[i + 1];
            if (e == 'u' && i + 5 < text.size()) {
                unsigned v = 0;
                bool ok = true;
                for (size_t k = i + 2; k < i + 6; ++k) {
                    int h = std::isxdigit(static_cast<unsigned char>(text[k]));
                    if (!h) {
                        ok = false;
                        break;
                    }
                    char d = text[k];
                    v = v * 16 + (d <= '9' ? d - '0' : (std::tolower(d) - 'a' + 10));
                }
                if (ok) {
                    if (lowered && lowered->size() < 16) lowered->push_back(v < 128 ? static_cast<char>(std::tolower(static_cast<int>(v))) : '\x01');
                    i += 6;
                    continue;
                }
            }
            if (lowered && lowered->size() < 16) lowered->push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(e))));
            i += 2;
            continue;
        }
        if (lowered && lowered->size() < 16) lowered->push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        ++i;
    }
    return text.size();
}

size_t SkipBlanks(std::string_view text, size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    return i;
}

}  // namespace

std::string MaskTokens(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '"') {
            out += c;
            ++i;
            continue;
        }
        std::string lowered;
        size_t end = ScanString(text, i + 1, &lowered);
        out.append(text.substr(i, end - i));
        i = end;
        if (lowered != "token") continue;
        size_t colon = SkipBlanks(text, i);
        if (colon >= text.size() || text[colon] != ':') continue;
        size_t value = SkipBlanks(text, colon + 1);
        out.append(text.substr(i, value - i));
        i = value;
        if (i >= text.size()) break;
        if (text[i] == '"') {
            size_t valueEnd = ScanString(text, i + 1, nullptr);
            out += "\"***\"";
            i = valueEnd;
        } else if (text[i] != '{' && text[i] != '[') {
            // A bare scalar (number, literal, or garbage): hide it up to the next delimiter.
            size_t valueEnd = i;
            while (valueEnd < text.size() && text[valueEnd] != ',' && text[valueEnd] != '}' && text[valueEnd] != ']' &&
                   text[valueEnd] != ' ' && text[valueEnd] != '\n' && text[valueEnd] != '\r' && text[valueEnd] != '\t')
                ++valueEnd;
            bool isNull = text.substr(i, valueEnd - i) == "null";
            out += isNull ? "null" : "***";
            i = valueEnd;
        }
        // Objects and arrays are scanned on: any "token" inside them is masked in turn.
    }
    return out;
}

}  // namespace Platform::Json
