#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class FieldVisitor;
class Runtime;

// Declares a concrete component type: its type name (as templates spell it) and an empty copy
// for cloning. Components are default constructible.
#define TC_COMPONENT(Type)                                           \
public:                                                              \
    static constexpr std::string_view StaticTypeName = #Type;        \
    std::string_view GetTypeName() const override {                  \
        return StaticTypeName;                                       \
    }                                                                \
    std::unique_ptr<::engine::Component> NewEmpty() const override { \
        return std::make_unique<Type>();                             \
    }                                                                \
                                                                     \
private:

// For abstract bases that Ref fields may name.
#define TC_ABSTRACT_COMPONENT(Type)                           \
public:                                                       \
    static constexpr std::string_view StaticTypeName = #Type; \
                                                              \
private:

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return m_pGameObject; }
    Transform* transform() const;

    bool enabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool IsAwake() const { return m_bAwake; }
    bool IsStarted() const { return m_bStarted; }

    virtual std::string_view GetTypeName() const = 0;
    virtual std::unique_ptr<Component> NewEmpty() const = 0;
    // Template fields; see Reflect.h.
    virtual void Reflect(FieldVisitor& v) {}

    template <class T>
    T* GetComponent() const;

    // Routines owned by this component stop when it is destroyed or its object deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Receives SendMessage(objectName, method, text) for this component's object.
    void OnMessage(std::string method, std::function<void(const std::string&)> handler);
    bool HandleMessage(const std::string& method, const std::string& text);

protected:
    Component();

    // Lifecycle hooks; overrides never need to call these.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Per-frame hooks. The base versions mark themselves unused so the frame loop stops
    // calling a component that does not override them.
    virtual void FixedUpdate() { m_iUnusedHooks |= kFixedHook; }
    virtual void Update() { m_iUnusedHooks |= kUpdateHook; }
    virtual void LateUpdate() { m_iUnusedHooks |= kLateHook; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class TemplateBuilder;
    friend class Lifecycle;

    static constexpr int kFixedHook = 1, kUpdateHook = 2, kLateHook = 4;

    GameObject* m_pGameObject = nullptr;
    bool m_bEnabled = true;
    bool m_bAwake = false;
    bool m_bStarted = false;
    bool m_bEnabledCalled = false;  // OnEnable ran without a matching OnDisable
    bool m_bDestroying = false;
    bool m_bStartQueued = false;
    int m_iUnusedHooks = 0;
    int m_aLoopIndex[3] = {-1, -1, -1};
    std::map<std::string, std::function<void(const std::string&)>, std::less<>> m_oMessages;
};

}  // namespace engine
