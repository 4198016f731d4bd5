#include "platform/engine/RuntimeInitializeOnLoad.h"

#include <mutex>

#include "platform/base/Console.h"

namespace Platform::Engine {
namespace {
struct Hook {
    std::string name;
    RuntimeInitializeOnLoad::Method method;
    bool ran = false;
};
struct Registry {
    std::mutex mutex;
    std::vector<Hook> hooks;
};
Registry& R() {
    static auto* r = new Registry();  // registrars run during static initialisation of any library
    return *r;
}
}  // namespace

void RuntimeInitializeOnLoad::Register(std::string name, Method method) {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    r.hooks.push_back({std::move(name), method});
}

void RuntimeInitializeOnLoad::RunAll() {
    auto& r = R();
    for (;;) {
        Hook next;
        {
            std::lock_guard lock(r.mutex);
            auto it = r.hooks.begin();
            while (it != r.hooks.end() && it->ran) ++it;
            if (it == r.hooks.end()) return;
            it->ran = true;  // marked before it runs: a hook that calls RunAll does not rerun itself
            next = *it;
        }
        try {
            next.method();
        } catch (...) {
            Console::LogException(std::current_exception());
        }
    }
}

std::vector<std::string> RuntimeInitializeOnLoad::Registered() {
    auto& r = R();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (auto& h : r.hooks) out.push_back(h.name);
    return out;
}

}  // namespace Platform::Engine
