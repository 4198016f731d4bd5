#pragma once
// Start hooks: static operations that the player runs once at application start, registered by
// the libraries that define them through a static registrar, so nothing in the system has to
// call them:
//
//   QVN_RUNTIME_INITIALIZE_ON_LOAD("TestTools.Runtime.TestUIManager.OnRuntimeMethodLoad",
//                                  &TestUIManager::OnRuntimeMethodLoad);
//
// RunAll() runs, in registration order, every hook it has not run before (a library loaded later
// gets its hooks run by the next RunAll). A failing hook is logged and the others still run.
// Thread-safe; the hooks themselves run on the calling thread (the player's main thread).
#include <string>
#include <vector>

namespace Platform::Engine {

class RuntimeInitializeOnLoad {
public:
    using Method = void (*)();

    static void Register(std::string name, Method method);
    static void RunAll();
    // The names of every registered hook, in registration order.
    static std::vector<std::string> Registered();
};

// Registers a hook when its library is loaded.
struct RuntimeInitializeOnLoadMethod {
    RuntimeInitializeOnLoadMethod(const char* name, RuntimeInitializeOnLoad::Method method) {
        RuntimeInitializeOnLoad::Register(name, method);
    }
};

}  // namespace Platform::Engine

#define QVN_RUNTIME_INIT_CONCAT2(a, b) a##b
#define QVN_RUNTIME_INIT_CONCAT(a, b) QVN_RUNTIME_INIT_CONCAT2(a, b)
#define QVN_RUNTIME_INITIALIZE_ON_LOAD(name, method)                                      \
    static const ::Platform::Engine::RuntimeInitializeOnLoadMethod QVN_RUNTIME_INIT_CONCAT( \
        qvnRuntimeInitialize_, __LINE__)(name, method)
