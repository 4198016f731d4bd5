#pragma once
// Field converter for records that have no empty constructor (RewardModel, RewardPackage): the
// record's field table lists its constructor's parameters in order, each key is read into its
// parameter by the usual rules (a missing key leaves the parameter's empty value) and the record
// is built from them. Also reads optional values and lists of such records. Writing is the
// ordinary writing of the field table.
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

struct ConstructorConverter {
    template <Platform::Json::Detail::Element E, class M>
    static void Read(E e, M& out) {
        namespace D = Platform::Json::Detail;
        if constexpr (D::IsOptional<M>::value) {
            if (e.IsNull()) {
                out.reset();
            } else {
                ReadPresent<typename M::value_type>(e, out);
            }
        } else {
            ReadPresent<M>(e, out);
        }
    }

    template <class M>
    static void Write(Platform::Json::Writer& w, const M& value) {
        Platform::Json::WriteValue(w, value);
    }

    // Reads a whole text as M (a constructed record, an optional one or a list of them).
    template <class M>
    static M ReadText(std::string_view text) {
        return Platform::Json::WithElement(text, [](simdjson::dom::element root) -> M {
            Platform::Json::Detail::DomElement e(root);
            if constexpr (std::is_default_constructible_v<M>) {
                M out{};
                Read(e, out);
                return out;
            } else {
                return Construct<M>(e);
            }
        });
    }

private:
    template <class V, class E, class Out>
    static void ReadPresent(E e, Out& out) {
        namespace D = Platform::Json::Detail;
        if constexpr (D::IsVector<V>::value) {
            V list;
            e.ForEachElement(
                [&](E item, size_t index) {
                    if (item.IsNull()) return;  // as the reader does for any list of records
                    D::Within([&] { return D::IndexSegment(index); },
                              [&] { list.push_back(Construct<typename V::value_type>(item)); });
                },
                D::ReserveFor<E, false>(list));  // counting records first would walk them twice
            out = std::move(list);
        } else {
            out = Construct<V>(e);
        }
    }

    template <class T, class E>
    static T Construct(E e) {
        namespace D = Platform::Json::Detail;
        static constexpr auto fields = T::JsonFields();
        static constexpr auto keys = D::KeysOf(fields);
        using Fields = std::remove_cvref_t<decltype(fields)>;
        auto args = [&]<size_t... I>(std::index_sequence<I...>) {
            return std::tuple<typename std::tuple_element_t<I, Fields>::MemberType...>{};
        }(std::make_index_sequence<std::tuple_size_v<Fields>>{});
        e.ForEachField(keys, [&](size_t index, std::string_view key, E value) {
            [&]<size_t... I>(std::index_sequence<I...>) {
                (void)((index == I ? (ReadArgument(std::get<I>(fields), key, value, std::get<I>(args)), true)
                                   : false) ||
                       ...);
            }(std::make_index_sequence<std::tuple_size_v<Fields>>{});
        });
        return std::make_from_tuple<T>(std::move(args));
    }

    template <class Field, class E, class A>
    static void ReadArgument(const Field& f, std::string_view key, E e, A& arg) {
        namespace D = Platform::Json::Detail;
        D::Within([&] { return D::KeySegment(key); }, [&] {
            if constexpr (std::is_same_v<typename Field::ConverterType, Platform::Json::DefaultConverter>) {
                D::ReadValue(e, arg);
            } else {
                f.Converter.Read(e, arg);
            }
        });
    }
};

}  // namespace Quovina::App::UBridge
