#include "platform/http/HttpRequestMessage.h"

#include <algorithm>
#include <cctype>

namespace Platform::Http {

std::string_view ToString(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
    }
    return "GET";
}

HttpRequestMessage HttpRequestMessage::Get(std::string url) {
    HttpRequestMessage message;
    message.Url = std::move(url);
    return message;
}

HttpRequestMessage HttpRequestMessage::Post(std::string url, HttpBody body) {
    HttpRequestMessage message;
    message.Method = HttpMethod::Post;
    message.Url = std::move(url);
    message.Body = std::move(body);
    return message;
}

std::optional<std::string> HttpRequestMessage::HeaderValue(std::string_view name) const {
    auto same = [name](const HttpHeader& h) {
        return std::equal(h.Name.begin(), h.Name.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    auto it = std::find_if(Headers.begin(), Headers.end(), same);
    if (it == Headers.end()) return std::nullopt;
    return it->Value;
}

}  // namespace Platform::Http
