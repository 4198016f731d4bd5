#pragma once
// What a code module exports so that the runtime can find its types and static methods.
//
// A module is a shared library that exports one C function, `qvn_module_descriptor`, returning
// a pointer to a ModuleDescriptor that lives as long as the module. The descriptor holds C++
// types (std::string, std::vector, std::function, std::any): the host and every module are built
// by the same compiler and standard library in this repository, and both link the system's
// shared libraries, so these types (and exceptions) cross the boundary as they are. A module
// built by another toolchain is not supported; AbiVersion changes whenever the layout does.
//
// A module author writes, in one source file of the module:
//
//   namespace {  // unnamed: the host's global symbols would otherwise take precedence
//   void Init() { ... }
//   void Run(const Platform::HotUpdate::Arguments& args) { ... }
//   }
//   QVN_MODULE("HotUpdate") {
//       type("HotUpdate.HotMain").method("CustomDebugInit", &Init).method("Run", &Run);
//   }
#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform::HotUpdate {

// The argument array of an invocation ("an array of objects").
using Arguments = std::vector<std::any>;

inline constexpr std::uint32_t kModuleAbiVersion = 1;
inline constexpr const char* kDescriptorSymbol = "qvn_module_descriptor";

struct MethodDescriptor {
    std::string Name;
    // False for a method without parameters: it must be invoked with an empty array.
    bool TakesArguments = false;
    std::function<std::any(const Arguments&)> Body;
};

struct TypeDescriptor {
    std::string FullName;
    std::vector<MethodDescriptor> Methods;
};

struct ModuleDescriptor {
    std::uint32_t AbiVersion = kModuleAbiVersion;  // first, so a mismatch is readable at all
    std::string Name;                              // the simple name, e.g. "HotUpdate"
    std::vector<TypeDescriptor> Types;
};

using DescriptorFunction = const ModuleDescriptor* (*)();

// Builds a descriptor. Methods are callables taking nothing or `const Arguments&` and returning
// void or a value that is handed back from Invoke as std::any.
class ModuleBuilder {
public:
    class TypeBuilder {
    public:
        template <class F>
        TypeBuilder& method(std::string name, F f) {
            MethodDescriptor m{std::move(name), false, {}};
            if constexpr (std::invocable<F&, const Arguments&>) {
                m.TakesArguments = true;
                m.Body = [f = std::move(f)](const Arguments& args) mutable -> std::any {
                    if constexpr (std::is_void_v<std::invoke_result_t<F&, const Arguments&>>) {
                        std::invoke(f, args);
                        return {};
                    } else {
                        return std::any(std::invoke(f, args));
                    }
                };
            } else {
                static_assert(std::invocable<F&>, "a module method takes no parameters or const Arguments&");
                m.Body = [f = std::move(f)](const Arguments&) mutable -> std::any {
                    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
                        std::invoke(f);
                        return {};
                    } else {
                        return std::any(std::invoke(f));
                    }
                };
            }
            _type->Methods.push_back(std::move(m));
            return *this;
        }

    private:
        friend class ModuleBuilder;
        explicit TypeBuilder(TypeDescriptor* type) : _type(type) {}
        TypeDescriptor* _type;
    };

    explicit ModuleBuilder(std::string moduleName) { _descriptor.Name = std::move(moduleName); }

    // Each call declares a type; the returned builder is valid until the next call.
    TypeBuilder type(std::string fullName) {
        _descriptor.Types.push_back(TypeDescriptor{std::move(fullName), {}});
        return TypeBuilder(&_descriptor.Types.back());
    }

    ModuleDescriptor Take() { return std::move(_descriptor); }

private:
    ModuleDescriptor _descriptor;
};

}  // namespace Platform::HotUpdate

#define QVN_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// Defines the module's descriptor function; the braces that follow are the body of a member of a
// ModuleBuilder, so `type(...)` is called unqualified. The body runs once, on first lookup.
#define QVN_MODULE(moduleName)                                                                 \
    namespace {                                                                                \
    struct QvnModuleDefinition : ::Platform::HotUpdate::ModuleBuilder {                        \
        using ModuleBuilder::ModuleBuilder;                                                    \
        void Define();                                                                         \
    };                                                                                         \
    }                                                                                          \
    QVN_MODULE_EXPORT const ::Platform::HotUpdate::ModuleDescriptor* qvn_module_descriptor() { \
        static const ::Platform::HotUpdate::ModuleDescriptor descriptor = [] {                 \
            QvnModuleDefinition builder(moduleName);                                           \
            builder.Define();                                                                  \
            return builder.Take();                                                             \
        }();                                                                                   \
        return &descriptor;                                                                    \
    }                                                                                          \
    void QvnModuleDefinition::Define()
