#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/json/Json.h"

namespace Platform::Json {

namespace Detail {

namespace {

struct ParserPool {
    std::vector<std::unique_ptr<simdjson::dom::parser>> parsers;
    size_t inUse = 0;
};

thread_local ParserPool t_pool;

}  // namespace

ParserLease::ParserLease() {
    auto& pool = t_pool;
    if (pool.inUse == pool.parsers.size()) {
        pool.parsers.push_back(std::make_unique<simdjson::dom::parser>());
    }
    _parser = pool.parsers[pool.inUse++].get();
}

ParserLease::~ParserLease() { --t_pool.inUse; }

simdjson::dom::element ParseRoot(simdjson::dom::parser& parser, std::string_view text) {
    auto result = parser.parse(text.data(), text.size());
    if (result.error() != simdjson::SUCCESS) {
        throw JsonException("", std::string("not one valid JSON value: ") +
                                    simdjson::error_message(result.error()));
    }
    return result.value_unsafe();
}

const char* KindName(simdjson::dom::element e) {
    using simdjson::dom::element_type;
    switch (e.type()) {
        case element_type::ARRAY: return "array";
        case element_type::OBJECT: return "object";
        case element_type::INT64:
        case element_type::UINT64: return "integer";
        case element_type::DOUBLE: return "float";
        case element_type::STRING: return "string";
        case element_type::BOOL: return "flag";
        case element_type::NULL_VALUE: return "null";
    }
    return "?";
}

void ThrowWrongKind(std::string_view expected, simdjson::dom::element e) {
    throw JsonException("", "expected " + std::string(expected) + ", got " + KindName(e));
}

void ThrowOutOfRange(std::string_view number, std::string_view type) {
    throw JsonException("", std::string(number) + " is out of range for " + std::string(type));
}

void Throw(std::string reason) { throw JsonException("", std::move(reason)); }

std::string ShortestText(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

std::string KeySegment(std::string_view key) { return "." + std::string(key); }

std::string IndexSegment(size_t index) { return "[" + std::to_string(index) + "]"; }

size_t FindKey(std::span<const std::string_view> keys, std::string_view key) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return i;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        if (EqualsIgnoreCase(keys[i], key)) return i;
    }
    return keys.size();
}

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

}  // namespace Detail

const TypeInfo& PlainValueType() {
    static const TypeInfo info{"System.Object", &typeid(Value), [](simdjson::dom::element e) {
                                   return e.is_null() ? Boxed() : Boxed::Of(Value::FromElement(e));
                               }};
    return info;
}

}  // namespace Platform::Json
