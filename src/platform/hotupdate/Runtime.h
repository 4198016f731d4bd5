#pragma once
// The code-module runtime: loads a module from its bytes, lists the modules of the process, finds
// a type by full name and invokes its static methods.
//
// A loaded module stays loaded for the life of its Runtime; the process-wide Instance() is never
// destroyed, so Module, Type and Method references from it stay valid until exit. All operations
// are thread-safe; Invoke runs the method on the calling thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/hotupdate/ModuleAbi.h"

namespace Platform::HotUpdate {

// Bytes that are not a loadable module, or a module whose descriptor is missing or malformed.
QVN_DECLARE_EXCEPTION(ModuleLoadException, Exception, "System.BadImageFormatException");
QVN_DECLARE_EXCEPTION(TypeLoadException, Exception, "System.TypeLoadException");
QVN_DECLARE_EXCEPTION(MissingMethodException, Exception, "System.MissingMethodException");
// A method that failed; the inner failure is what it threw.
QVN_DECLARE_EXCEPTION(TargetInvocationException, Exception, "System.Reflection.TargetInvocationException");

class Module;
class Type;

class Method {
public:
    const std::string& Name() const noexcept { return _name; }
    const Type& DeclaringType() const noexcept { return *_type; }
    bool TakesArguments() const noexcept { return _takesArguments; }

    // Calls the static method. A method without parameters accepts only an empty array
    // (ArgumentException otherwise). A failure of the method is rethrown as a
    // TargetInvocationException naming the method, with the failure as its inner one.
    std::any Invoke(const Arguments& args = {}) const;

private:
    friend class Type;
    Method(const Type* type, const MethodDescriptor& d);
    const Type* _type;
    std::string _name;
    bool _takesArguments;
    std::function<std::any(const Arguments&)> _body;
};

class Type {
public:
    const std::string& FullName() const noexcept { return _fullName; }
    const Module& DeclaringModule() const noexcept { return *_module; }
    const std::vector<Method>& Methods() const noexcept { return _methods; }

    // Null when the type has no method of that name (exact, case-sensitive).
    const Method* FindMethod(std::string_view name) const noexcept;
    // Throws MissingMethodException ("Method Run not found on HotUpdate.HotMain").
    const Method& GetMethod(std::string_view name) const;

    Type(const Module* module, const TypeDescriptor& d);  // for the runtime
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

private:
    const Module* _module;
    std::string _fullName;
    std::vector<Method> _methods;
};

class Module {
public:
    const std::string& Name() const noexcept { return _name; }
    // True for the system's own modules, which are listed but hold no loadable types.
    bool IsSystem() const noexcept { return _handle == nullptr; }
    const std::vector<std::unique_ptr<Type>>& Types() const noexcept { return _types; }

    // Null when the module has no type of that full name (exact, case-sensitive).
    const Type* FindType(std::string_view fullName) const noexcept;
    // Throws TypeLoadException ("Type HotUpdate.HotMain not found in module HotUpdate").
    const Type& GetType(std::string_view fullName) const;

    // The sealed memfd holding the module's image (-1 for a system module). It stays open while
    // the module is loaded; exposed so that tests can check the seals.
    int ImageFd() const noexcept { return _fd; }

    explicit Module(std::string systemModuleName);                     // for the runtime
    Module(void* handle, int fd, const ModuleDescriptor& descriptor);  // for the runtime
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

private:
    std::string _name;
    void* _handle = nullptr;
    int _fd = -1;
    std::vector<std::unique_ptr<Type>> _types;
};

// The mode of a supplementary metadata registration.
enum class MetadataMode : int32_t { Exact = 0, Superset = 1 };
// Codes returned by RegisterSupplementaryMetadata; 0 is success.
enum class MetadataResult : int32_t { Ok = 0, EmptyImage = 1, UnknownMode = 2 };

struct MetadataRegistration {
    MetadataMode Mode = MetadataMode::Superset;
    std::shared_ptr<const std::vector<std::uint8_t>> Image;  // kept resident, as registered
};

class Runtime {
public:
    // The process-wide runtime; created on first use and never destroyed.
    static Runtime& Instance();
    // The runtime the system loads into: Instance() unless a test has installed another.
    static Runtime& Current();
    // Installs a runtime (null goes back to Instance()); returns the previous one, null for
    // Instance(). The installed runtime must outlive its installation.
    static Runtime* SetCurrent(Runtime* runtime);

    explicit Runtime(std::vector<std::string> systemModules = {});
    // Unloads this runtime's modules. Module references obtained from it become invalid.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Adds a name to the system's own modules (listed before every loaded module, in
    // registration order). Registering a listed system name again does nothing; a name that a
    // loaded module already has is an InvalidOperationException.
    void RegisterSystemModule(std::string name);

    // Copies the bytes into a sealed memfd and dlopens it, so the bytes that were checked are
    // the bytes that run. The module's static constructors run during the call. Throws
    // ModuleLoadException for bytes that do not load or a missing/malformed descriptor, and
    // InvalidOperationException when a module of the same name is already listed (the runtime
    // never replaces a module; the rejected copy is unloaded).
    const Module& LoadModule(std::span<const std::uint8_t> bytes);

    // System modules first, then loaded modules in load order.
    std::vector<const Module*> LoadedModules() const;
    // Exact, case-sensitive match on the simple name; null when none.
    const Module* FindModule(std::string_view simpleName) const;

    // Registers supplementary metadata for ahead-of-time-compiled code. Every successful call is
    // recorded, the same image again included.
    MetadataResult RegisterSupplementaryMetadata(std::span<const std::uint8_t> image, MetadataMode mode);
    std::vector<MetadataRegistration> RegisteredMetadata() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::unique_ptr<Module>> _system;
    std::vector<std::unique_ptr<Module>> _loaded;
    std::vector<MetadataRegistration> _metadata;
};

// Installs a runtime for the life of a scope (tests).
class ScopedRuntime {
public:
    explicit ScopedRuntime(Runtime& runtime) : _previous(Runtime::SetCurrent(&runtime)) {}
    ~ScopedRuntime() { Runtime::SetCurrent(_previous); }
    ScopedRuntime(const ScopedRuntime&) = delete;
    ScopedRuntime& operator=(const ScopedRuntime&) = delete;

private:
    Runtime* _previous;
};

}  // namespace Platform::HotUpdate
