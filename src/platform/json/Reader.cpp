#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/json/Json.h"

namespace Platform::Json {

namespace Detail {

namespace {

// A parser keeps buffers sized to the longest text it has read: the full one about 15 bytes per
// byte of text (tape, strings, structural indexes, a padded copy), the on-demand one about 7.
// One that has read a longer text than this is let go once its read is done, so that ordinary
// frames reuse their parsers while one large frame does not keep its memory for the thread's life.
constexpr size_t kKeptCapacity = 64 * 1024;

struct ParserPool {
    std::vector<std::unique_ptr<simdjson::dom::parser>> parsers;  // null: let go, made again on use
    size_t inUse = 0;
};

thread_local ParserPool t_pool;

}  // namespace

ParserLease::ParserLease() {
    auto& pool = t_pool;
    if (pool.inUse == pool.parsers.size()) pool.parsers.emplace_back();
    auto& parser = pool.parsers[pool.inUse++];
    if (!parser) parser = std::make_unique<simdjson::dom::parser>();
    _parser = parser.get();
}

ParserLease::~ParserLease() {
    // Leases end in the reverse order of their start: this one holds the last parser in use.
    auto& parser = t_pool.parsers[--t_pool.inUse];
    if (parser->capacity() > kKeptCapacity) parser.reset();
}

struct FastLease::Slot {
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document document;
    std::unique_ptr<char[]> buffer;  // the text, then SIMDJSON_PADDING zero bytes
    size_t capacity = 0;
};

namespace {

struct FastPool {
    std::vector<std::unique_ptr<FastLease::Slot>> slots;  // null: let go, made again on use
    size_t inUse = 0;
};

thread_local FastPool t_fastPool;

}  // namespace

FastLease::FastLease() {
    auto& pool = t_fastPool;
    if (pool.inUse == pool.slots.size()) pool.slots.emplace_back();
    auto& slot = pool.slots[pool.inUse++];
    if (!slot) slot = std::make_unique<Slot>();
    _slot = slot.get();
}

FastLease::~FastLease() {
    auto& slot = t_fastPool.slots[--t_fastPool.inUse];
    slot->document = simdjson::ondemand::document();
    if (slot->parser.capacity() > kKeptCapacity || slot->capacity > kKeptCapacity) slot.reset();
}

FastElement FastLease::Root(JsonText text) {
    std::string_view view = text.View();
    size_t start = view.find_first_not_of(" \t\n\r");
    if (start == std::string_view::npos || (view[start] != '{' && view[start] != '[')) Bail();
    Slot& slot = *_slot;
    const char* data = view.data();
    if (!text.Padded()) {
        if (slot.capacity < view.size()) {
            slot.capacity = std::max(view.size(), slot.capacity * 2);
            slot.buffer = std::make_unique_for_overwrite<char[]>(slot.capacity + simdjson::SIMDJSON_PADDING);
        }
        std::memcpy(slot.buffer.get(), view.data(), view.size());
        std::memset(slot.buffer.get() + view.size(), 0, simdjson::SIMDJSON_PADDING);
        data = slot.buffer.get();
    }
    simdjson::padded_string_view padded(data, view.size(), view.size() + simdjson::SIMDJSON_PADDING);
    if (slot.parser.iterate(padded).get(slot.document) != simdjson::SUCCESS) Bail();
    simdjson::ondemand::value root;
    if (slot.document.get_value().get(root) != simdjson::SUCCESS) Bail();
    return FastElement::Root(root, view[start] == '{' ? ValueKind::Object : ValueKind::Array);
}

bool FastLease::AtEnd() noexcept { return _slot->document.current_location().error() == simdjson::OUT_OF_BOUNDS; }

void Bail() { throw FastFallback{}; }

simdjson::dom::element ParseRoot(simdjson::dom::parser& parser, JsonText text) {
    auto result = parser.parse(text.View().data(), text.View().size(), !text.Padded());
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

void ThrowNoMember(std::string_view name) { Throw("'" + std::string(name) + "' names no member"); }

void ThrowBadEnumKey(std::string_view key) {
    Throw("key '" + std::string(key) + "' is neither a member name nor a decimal integer in range");
}

void ThrowBadIntegerKey(std::string_view key, std::string_view type) {
    Throw("key '" + std::string(key) + "' is not a decimal " + std::string(type));
}

std::string ShortestText(double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

// Appended rather than concatenated: GCC 12 misreads an inlined "." + text as overlapping copies.
std::string KeySegment(std::string_view key) {
    std::string segment;
    segment.reserve(key.size() + 1);
    segment.append(1, '.').append(key);
    return segment;
}

std::string IndexSegment(size_t index) {
    std::string segment(1, '[');
    segment.append(std::to_string(index)).append(1, ']');
    return segment;
}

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
    static const TypeInfo info{"System.Object", &typeid(Value), &ReadBoxed<Value, simdjson::dom::element>,
                               &ReadBoxed<Value, Detail::FastElement>};
    return info;
}

}  // namespace Platform::Json
