#pragma once
// Field tables. A record lists its fields once, in declaration order, and the one table drives
// both reading and writing:
//
//     struct LearningWord {
//         int32_t TopicId = 0;
//         std::optional<std::string> Note;
//         static constexpr auto JsonFields() {
//             using namespace Platform::Json;
//             return std::make_tuple(Field("topicId", &LearningWord::TopicId),
//                                    Field("note", &LearningWord::Note));
//         }
//     };
//
// A derived record appends to its base's table: std::tuple_cat(Base::JsonFields(),
// std::make_tuple(Field("extra", &Derived::Extra))); the base's member pointers apply to it.
//
// A field may name a converter, a literal type with
//     template <Detail::Element E> static void Read(E e, M& out);  // throw JsonException on refusal
//     static void Write(Writer& w, const M& value);
// (templates over M are fine), used in place of the reading and writing rules for its type.
// E is either element kind of Elements.h. A converter whose Read takes a simdjson::dom::element
// also works: records with it are then always read by the full reader.
#include <string_view>
#include <tuple>

namespace Platform::Json {

struct DefaultConverter {};

template <class Owner, class M, class Conv = DefaultConverter>
struct FieldDef {
    using MemberType = M;
    using ConverterType = Conv;
    std::string_view Key;
    M Owner::*Member;
    [[no_unique_address]] Conv Converter{};
};

template <class Owner, class M>
constexpr FieldDef<Owner, M> Field(std::string_view key, M Owner::*member) {
    return {key, member};
}

template <class Owner, class M, class Conv>
constexpr FieldDef<Owner, M, Conv> Field(std::string_view key, M Owner::*member, Conv converter) {
    return {key, member, converter};
}

// A type that declares a field table (static constexpr JsonFields()).
template <class T>
concept Record = requires { T::JsonFields(); };

}  // namespace Platform::Json
