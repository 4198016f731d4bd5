#pragma once
// The runtime-permission seam: whether the user has granted a named permission, and asking the
// system for it (the system shows its prompt; the answer is not reported back, callers ask
// HasUserAuthorizedPermission again later). The backend is a process-wide setting; the default
// stands for a platform without runtime permissions: everything is authorised and a request
// shows nothing. Calls may come from any thread.
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Platform::Engine {

class IPermissionBackend {
public:
    virtual ~IPermissionBackend() = default;
    virtual bool HasUserAuthorizedPermission(const std::string& permission) = 0;
    virtual void RequestUserPermission(const std::string& permission) = 0;
};

class Permission {
public:
    static bool HasUserAuthorizedPermission(const std::string& permission);
    static void RequestUserPermission(const std::string& permission);
    // Null installs the default backend. Returns the previous backend.
    static std::shared_ptr<IPermissionBackend> SetBackend(std::shared_ptr<IPermissionBackend> backend);
    static std::shared_ptr<IPermissionBackend> Backend();
};

class NoRuntimePermissions : public IPermissionBackend {
public:
    bool HasUserAuthorizedPermission(const std::string&) override { return true; }
    void RequestUserPermission(const std::string&) override {}
};

// A permission system written by the test: nothing is granted until Grant; every request is
// recorded, and OnRequest (when set) plays the user's answer to the prompt.
class ScriptedPermissionBackend : public IPermissionBackend {
public:
    bool HasUserAuthorizedPermission(const std::string& permission) override;
    void RequestUserPermission(const std::string& permission) override;

    void Grant(const std::string& permission);
    void Revoke(const std::string& permission);
    std::vector<std::string> Requests() const;
    void SetOnRequest(std::function<void(ScriptedPermissionBackend& self, const std::string& permission)> handler);

private:
    mutable std::mutex _mutex;
    std::set<std::string> _granted;
    std::vector<std::string> _requests;
    std::function<void(ScriptedPermissionBackend&, const std::string&)> _onRequest;
};

// Installs a backend for the life of a scope.
class ScopedPermissionBackend {
public:
    explicit ScopedPermissionBackend(std::shared_ptr<IPermissionBackend> backend)
        : _previous(Permission::SetBackend(std::move(backend))) {}
    ~ScopedPermissionBackend() { Permission::SetBackend(_previous); }
    ScopedPermissionBackend(const ScopedPermissionBackend&) = delete;
    ScopedPermissionBackend& operator=(const ScopedPermissionBackend&) = delete;

private:
    std::shared_ptr<IPermissionBackend> _previous;
};

}  // namespace Platform::Engine
