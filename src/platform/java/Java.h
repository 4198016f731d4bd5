#pragma once
// The Java interop seam: find a class by name, construct an object, call instance and static
// methods, read static fields. Values cross as JavaValue; every failure is a JavaException.
// The backend is a process-wide setting: the scripted backend holds classes registered by name in
// C++ (tests and desktop runs); the absent backend fails every call (no Java runtime).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/Exception.h"

namespace Platform::Java {

class JavaObject;
using JavaObjectPtr = std::shared_ptr<JavaObject>;
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaObjectPtr>;
using JavaArgs = std::vector<JavaValue>;

QVN_DECLARE_EXCEPTION(JavaException, Exception, "UnityEngine.AndroidJavaException");

// The engine's Java player class: its static field "currentActivity" and its static native
// UnitySendMessage(object, method, text), Java's way to message a scene object.
inline constexpr const char* kPlayerClass = "com.quovina.engine.player.UnityPlayer";
// The binary name of a class in the player class's package.
std::string InPlayerPackage(const std::string& simpleName);

// Text form of a value for call logs: null, true, 12, "text", <object ClassName>.
std::string ToString(const JavaValue& v);

class JavaObject {
public:
    virtual ~JavaObject() = default;
    virtual const std::string& ClassName() const = 0;
    virtual JavaValue Call(const std::string& method, const JavaArgs& args) = 0;
    // A static method of the object's class, reached through the object.
    virtual JavaValue CallStatic(const std::string& method, const JavaArgs& args) = 0;
    virtual JavaValue GetStatic(const std::string& field) = 0;
};

class IJavaBackend {
public:
    virtual ~IJavaBackend() = default;
    virtual JavaObjectPtr New(const std::string& className, const JavaArgs& args) = 0;
    virtual JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) = 0;
    virtual JavaValue GetStatic(const std::string& className, const std::string& field) = 0;
};

// Entry points used by the system.
class Jvm {
public:
    static JavaObjectPtr New(const std::string& className, const JavaArgs& args = {});
    static JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args = {});
    static JavaValue GetStatic(const std::string& className, const std::string& field);
    // Null installs the absent backend. Returns the previous backend.
    static std::shared_ptr<IJavaBackend> SetBackend(std::shared_ptr<IJavaBackend> backend);
    static std::shared_ptr<IJavaBackend> Backend();
};

template <class T>
T As(const JavaValue& v) {
    if (auto* p = std::get_if<T>(&v)) return *p;
    throw JavaException("Java value is not of the requested type");
}

// Fails every operation, as when no Java runtime is present.
class AbsentJavaBackend : public IJavaBackend {
public:
    JavaObjectPtr New(const std::string& className, const JavaArgs& args) override;
    JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) override;
    JavaValue GetStatic(const std::string& className, const std::string& field) override;
};

// ---- scripted backend ----

class ScriptedObject;

// A class written in C++: constructor, instance and static methods, static fields.
struct ScriptedClass {
    using Method = std::function<JavaValue(ScriptedObject& self, const JavaArgs& args)>;
    using StaticMethod = std::function<JavaValue(const JavaArgs& args)>;
    std::function<void(ScriptedObject& self, const JavaArgs& args)> Constructor;  // may be empty
    std::map<std::string, Method> Methods;
    std::map<std::string, StaticMethod> StaticMethods;
    std::map<std::string, JavaValue> StaticFields;
};

struct JavaCall {
    std::string ClassName;
    std::string Method;  // "<init>" for a constructor, "get:" + field for a static field read
    bool Static = false;
    std::vector<std::string> Args;  // ToString of each argument
    std::string ToString() const;   // e.g. "UnityBridge.receiveMessage(\"{...}\")"
};

class ScriptedJavaBackend : public IJavaBackend, public std::enable_shared_from_this<ScriptedJavaBackend> {
public:
    void RegisterClass(const std::string& name, ScriptedClass cls);
    // Every constructor, method, static method and static field access, in order.
    std::vector<JavaCall> Calls() const;
    void ClearCalls();

    JavaObjectPtr New(const std::string& className, const JavaArgs& args) override;
    JavaValue CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) override;
    JavaValue GetStatic(const std::string& className, const std::string& field) override;

private:
    friend class ScriptedObject;
    std::shared_ptr<ScriptedClass> Find(const std::string& name) const;
    void Record(JavaCall call);
    mutable std::mutex _mutex;
    std::map<std::string, std::shared_ptr<ScriptedClass>> _classes;
    std::vector<JavaCall> _calls;
};

class ScriptedObject : public JavaObject {
public:
    ScriptedObject(std::shared_ptr<ScriptedJavaBackend> backend, std::string className,
                   std::shared_ptr<ScriptedClass> cls)
        : _backend(std::move(backend)), _className(std::move(className)), _class(std::move(cls)) {}
    const std::string& ClassName() const override { return _className; }
    JavaValue Call(const std::string& method, const JavaArgs& args) override;
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;
    JavaValue GetStatic(const std::string& field) override;

    // Per-object fields scripted methods may use.
    std::map<std::string, JavaValue> Fields;

private:
    std::shared_ptr<ScriptedJavaBackend> _backend;
    std::string _className;
    std::shared_ptr<ScriptedClass> _class;
};

// Installs a backend for the life of a scope.
class ScopedJavaBackend {
public:
    explicit ScopedJavaBackend(std::shared_ptr<IJavaBackend> backend) : _previous(Jvm::SetBackend(std::move(backend))) {}
    ~ScopedJavaBackend() { Jvm::SetBackend(_previous); }

private:
    std::shared_ptr<IJavaBackend> _previous;
};

}  // namespace Platform::Java
