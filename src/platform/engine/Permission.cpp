/*
 * Forwards permission checks and requests to one process-wide backend, held in Slot() and guarded
 * by g_mutex. Backend() hands out a shared_ptr copy, so the call itself runs outside that lock and
 * its backend stays alive even if SetBackend swaps it meanwhile. The scripted backend keeps its
 * grants, request log and answer handler under a mutex of its own.
 */
#include "platform/engine/Permission.h"

namespace Platform::Engine {
namespace {
std::mutex g_mutex;
std::shared_ptr<IPermissionBackend>& Slot() {
    static auto* s = new std::shared_ptr<IPermissionBackend>(std::make_shared<NoRuntimePermissions>());
    return *s;
}
}  // namespace

bool Permission::HasUserAuthorizedPermission(const std::string& permission) {
    return Backend()->HasUserAuthorizedPermission(permission);
}

void Permission::RequestUserPermission(const std::string& permission) { Backend()->RequestUserPermission(permission); }

std::shared_ptr<IPermissionBackend> Permission::SetBackend(std::shared_ptr<IPermissionBackend> backend) {
    std::lock_guard lock(g_mutex);
    auto previous = Slot();
    // The slot is never left null, so callers of Backend() can dereference the result without a
    // check.
    Slot() = backend ? std::move(backend) : std::make_shared<NoRuntimePermissions>();
    return previous;
}

std::shared_ptr<IPermissionBackend> Permission::Backend() {
    std::lock_guard lock(g_mutex);
    return Slot();
}

bool ScriptedPermissionBackend::HasUserAuthorizedPermission(const std::string& permission) {
    std::lock_guard lock(_mutex);
    return _granted.contains(permission);
}

void ScriptedPermissionBackend::RequestUserPermission(const std::string& permission) {
    std::function<void(ScriptedPermissionBackend&, const std::string&)> answer;
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(permission);
        answer = _onRequest;
    }
    // Runs after the lock is released: the handler gets this backend and may call Grant or Revoke,
    // which take the same non-recursive mutex.
    if (answer) answer(*this, permission);
}

void ScriptedPermissionBackend::Grant(const std::string& permission) {
    std::lock_guard lock(_mutex);
    _granted.insert(permission);
}

void ScriptedPermissionBackend::Revoke(const std::string& permission) {
    std::lock_guard lock(_mutex);
    _granted.erase(permission);
}

std::vector<std::string> ScriptedPermissionBackend::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

void ScriptedPermissionBackend::SetOnRequest(
    std::function<void(ScriptedPermissionBackend& self, const std::string& permission)> handler) {
    std::lock_guard lock(_mutex);
    _onRequest = std::move(handler);
}

}  // namespace Platform::Engine
