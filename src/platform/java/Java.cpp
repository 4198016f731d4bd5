/*
 * Routes Java calls to one process-wide backend and supplies two backends, one that fails every
 * call and one that runs classes written in C++. The static Jvm methods fetch the current backend
 * and forward to it. In the scripted backend a call finds its class by name, is recorded, and then
 * runs the registered function. One mutex guards the choice of backend, and each scripted backend
 * has another for its classes and log; neither is held while scripted code runs, so that code may
 * call back in.
 */
#include "platform/java/Java.h"

namespace Platform::Java {
namespace {
std::mutex g_mutex;
std::shared_ptr<IJavaBackend>& Slot() {
    // Created on first use and never deleted, so it can be used during static initialization and
    // destruction in any order.
    static auto* s = new std::shared_ptr<IJavaBackend>(std::make_shared<AbsentJavaBackend>());
    return *s;
}
std::string ShortName(const std::string& className) {
    auto dot = className.rfind('.');
    return dot == std::string::npos ? className : className.substr(dot + 1);
}
}  // namespace

std::string InPlayerPackage(const std::string& simpleName) {
    std::string player = kPlayerClass;
    // Keeps the text up to and including the last dot. Without a dot, npos + 1 wraps to 0 and the
    // simple name stands alone.
    return player.substr(0, player.rfind('.') + 1) + simpleName;
}

std::string ToString(const JavaValue& v) {
    // Suffixes keep the number types apart in a log: 12 is an int32_t, 12L an int64_t, and 1.5 as
    // a float gives "1.500000f".
    struct V {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t i) const { return std::to_string(i) + "L"; }
        std::string operator()(float f) const { return std::to_string(f) + "f"; }
        std::string operator()(double d) const { return std::to_string(d); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const JavaObjectPtr& o) const {
            return o ? "<object " + o->ClassName() + ">" : "null";
        }
    };
    return std::visit(V{}, v);
}

std::string JavaCall::ToString() const {
    std::string out = ShortName(ClassName) + "." + Method + "(";
    for (size_t i = 0; i < Args.size(); ++i) out += (i ? ", " : "") + Args[i];
    return out + ")";
}

// Backend() returns its own shared_ptr, which lives until the call ends. The backend therefore
// survives a SetBackend made meanwhile, and the lock is already released while it works.
JavaObjectPtr Jvm::New(const std::string& className, const JavaArgs& args) { return Backend()->New(className, args); }
JavaValue Jvm::CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
    return Backend()->CallStatic(className, method, args);
}
JavaValue Jvm::GetStatic(const std::string& className, const std::string& field) {
    return Backend()->GetStatic(className, field);
}
std::shared_ptr<IJavaBackend> Jvm::SetBackend(std::shared_ptr<IJavaBackend> backend) {
    std::lock_guard lock(g_mutex);
    // This copy is both the return value and what keeps the old backend from being destroyed under
    // the lock.
    auto previous = Slot();
    Slot() = backend ? std::move(backend) : std::make_shared<AbsentJavaBackend>();
    return previous;
}
std::shared_ptr<IJavaBackend> Jvm::Backend() {
    std::lock_guard lock(g_mutex);
    return Slot();
}

JavaObjectPtr AbsentJavaBackend::New(const std::string& className, const JavaArgs&) {
    throw JavaException("java.lang.ClassNotFoundException: " + className + " (no Java runtime)");
}
JavaValue AbsentJavaBackend::CallStatic(const std::string& className, const std::string&, const JavaArgs&) {
    throw JavaException("java.lang.ClassNotFoundException: " + className + " (no Java runtime)");
}
JavaValue AbsentJavaBackend::GetStatic(const std::string& className, const std::string&) {
    throw JavaException("java.lang.ClassNotFoundException: " + className + " (no Java runtime)");
}

void ScriptedJavaBackend::RegisterClass(const std::string& name, ScriptedClass cls) {
    std::lock_guard lock(_mutex);
    // Replaces a class of the same name. Objects already created hold the former ScriptedClass and
    // keep its instance methods.
    _classes[name] = std::make_shared<ScriptedClass>(std::move(cls));
}

std::vector<JavaCall> ScriptedJavaBackend::Calls() const {
    std::lock_guard lock(_mutex);
    return _calls;
}

void ScriptedJavaBackend::ClearCalls() {
    std::lock_guard lock(_mutex);
    _calls.clear();
}

std::shared_ptr<ScriptedClass> ScriptedJavaBackend::Find(const std::string& name) const {
    std::lock_guard lock(_mutex);
    auto it = _classes.find(name);
    if (it == _classes.end()) throw JavaException("java.lang.ClassNotFoundException: " + name);
    // Shared ownership lets the caller go on using the class after the lock is gone, even if the
    // name is registered again.
    return it->second;
}

void ScriptedJavaBackend::Record(JavaCall call) {
    std::lock_guard lock(_mutex);
    _calls.push_back(std::move(call));
}

static std::vector<std::string> ArgTexts(const JavaArgs& args) {
    std::vector<std::string> out;
    // Arguments are logged as text taken before the call runs, so later changes to an object
    // cannot alter the log.
    for (auto& a : args) out.push_back(ToString(a));
    return out;
}

JavaObjectPtr ScriptedJavaBackend::New(const std::string& className, const JavaArgs& args) {
    auto cls = Find(className);
    // Recorded after Find, so an unknown class leaves no entry, but before the constructor, so one
    // that throws is still logged.
    Record({className, "<init>", false, ArgTexts(args)});
    // shared_from_this() requires that a shared_ptr owns this backend. The object then keeps the
    // backend alive.
    auto obj = std::make_shared<ScriptedObject>(shared_from_this(), className, cls);
    if (cls->Constructor) cls->Constructor(*obj, args);
    return obj;
}

JavaValue ScriptedJavaBackend::CallStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
    auto cls = Find(className);
    Record({className, method, true, ArgTexts(args)});
    auto it = cls->StaticMethods.find(method);
    // The call is already in the log here, so a missing method throws but still shows up in
    // Calls().
    if (it == cls->StaticMethods.end())
        throw JavaException("java.lang.NoSuchMethodError: no static method " + method + " in " + className);
    return it->second(args);
}

JavaValue ScriptedJavaBackend::GetStatic(const std::string& className, const std::string& field) {
    auto cls = Find(className);
    Record({className, "get:" + field, true, {}});
    auto it = cls->StaticFields.find(field);
    if (it == cls->StaticFields.end())
        throw JavaException("java.lang.NoSuchFieldError: no static field " + field + " in " + className);
    return it->second;
}

JavaValue ScriptedObject::Call(const std::string& method, const JavaArgs& args) {
    _backend->Record({_className, method, false, ArgTexts(args)});
    // Looks in the class the object was created with, not in the current registration.
    auto it = _class->Methods.find(method);
    if (it == _class->Methods.end())
        throw JavaException("java.lang.NoSuchMethodError: no method " + method + " in " + _className);
    return it->second(*this, args);
}

JavaValue ScriptedObject::CallStatic(const std::string& method, const JavaArgs& args) {
    // Goes by name, so unlike Call it sees a class registered later under that name. The backend
    // records the call; recording here too would log it twice.
    return _backend->CallStatic(_className, method, args);
}

JavaValue ScriptedObject::GetStatic(const std::string& field) { return _backend->GetStatic(_className, field); }

}  // namespace Platform::Java
