#pragma once
// TypeName<T>::Full / ::Short give the names the system prints for a type ("Quovina.App.Study.
// QuizState", "QuizState"). A type opts in with QVN_TYPE_NAME(Type, "Full.Name") at namespace scope
// of Platform, or by specialising the trait.
#include <string_view>

namespace Platform {

template <class T>
struct TypeNameTrait;  // specialise: static constexpr std::string_view Full = "...";

constexpr std::string_view ShortTypeName(std::string_view full) {
    auto dot = full.rfind('.');
    return dot == std::string_view::npos ? full : full.substr(dot + 1);
}

template <class T>
constexpr std::string_view FullTypeName() { return TypeNameTrait<T>::Full; }
template <class T>
constexpr std::string_view TypeName() { return ShortTypeName(TypeNameTrait<T>::Full); }

}  // namespace Platform

#define QVN_TYPE_NAME(Type, FullName)                                          \
    template <>                                                                \
    struct Platform::TypeNameTrait<Type> {                                     \
        static constexpr std::string_view Full = FullName;                     \
    }
