#pragma once
// Scene objects and components. Objects are owned by the engine's scene; code holds them through
// shared or weak handles, and a destroyed object counts as absent through every handle (IsAlive).
// All of this is main-thread only, except Engine::SendMessage.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Platform::Engine {

class GameObject;
class Routine;
class RoutineHandle;

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject* gameObject() const { return _gameObject; }
    bool IsAlive() const { return _gameObject != nullptr && !_destroyed; }
    bool IsActiveAndEnabled() const;
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    // Starts a per-frame routine owned by this component: it runs at once up to its first
    // suspension, then is resumed by the engine once per frame. Disabling or destroying the
    // component ends it.
    RoutineHandle StartCoroutine(Routine routine);
    void StopAllCoroutines();

protected:
    // A method the host side can reach by name through Engine::SendMessage.
    void RegisterMessage(std::string method, std::function<void(const std::string&)> handler);

private:
    friend class GameObject;
    friend class Engine;
    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _destroyed = false;
    bool _started = false;
    std::map<std::string, std::function<void(const std::string&)>, std::less<>> _messages;
    std::vector<std::shared_ptr<void>> _routines;  // RoutineState, type-erased
    friend class RoutineRunner;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    // Creates an active object in the scene.
    static std::shared_ptr<GameObject> Create(std::string name);
    // The first active, live object with this name, or null.
    static std::shared_ptr<GameObject> Find(std::string_view name);
    // Destruction is deferred to the end of the frame; the object is absent from Find at once.
    static void Destroy(const std::shared_ptr<GameObject>& object);
    static void DontDestroyOnLoad(const std::shared_ptr<GameObject>& object);

    const std::string& name() const { return _name; }
    bool activeSelf() const { return _active; }
    void SetActive(bool active);
    bool IsAlive() const { return !_destroyed; }
    bool IsDestroyRequested() const { return _destroyRequested; }
    bool SurvivesSceneLoads() const { return _dontDestroy; }

    // Adds a component; it wakes at once (Awake, then OnEnable when the object is active).
    template <class C, class... A>
    std::shared_ptr<C> AddComponent(A&&... args) {
        auto c = std::make_shared<C>(std::forward<A>(args)...);
        Attach(c, typeid(C));
        return c;
    }
    template <class C>
    std::shared_ptr<C> GetComponent() const {
        for (auto& [type, c] : _components)
            if (auto typed = std::dynamic_pointer_cast<C>(c); typed && !c->_destroyed) return typed;
        return nullptr;
    }
    std::vector<std::shared_ptr<Component>> Components() const;

private:
    friend class Engine;
    friend class Component;
    explicit GameObject(std::string name) : _name(std::move(name)) {}
    void Attach(const std::shared_ptr<Component>& c, std::type_index type);
    void DestroyNow();

    std::string _name;
    bool _active = true;
    bool _destroyed = false;
    bool _destroyRequested = false;
    bool _dontDestroy = false;
    std::vector<std::pair<std::type_index, std::shared_ptr<Component>>> _components;
};

// True when the handle points at a live component of a live object.
template <class C>
bool IsAlive(const std::shared_ptr<C>& c) {
    return c && c->IsAlive();
}
template <class C>
bool IsAlive(const std::weak_ptr<C>& c) {
    auto s = c.lock();
    return s && s->IsAlive();
}

}  // namespace Platform::Engine
