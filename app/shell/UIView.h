#pragma once

// The page base: every screen and dialog is a scene object made from a template and carrying
// a component derived from UIView. The base gives a visibility switch, fading and touch
// control through a canvas group, a dimming mask behind dialogs, Back and a language-refresh
// hook. Keep pages in engine::Ref<UIView>: a page may be destroyed by the manager or by itself.

#include <memory>
#include <string>

#include "app/bus/Messenger.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Transform;
class GameObject;
}  // namespace engine

namespace game {

enum class ViewType { FULL = 0, DIALOG = 1, POPUP = 2 };
enum class CloseAction { HIDE = 0, DESTROY = 1 };

class IView {
public:
    virtual ~IView() = default;
};
class IUIView : public IView {};

class UIView : public engine::Component, public IUIView {
    TC_ABSTRACT_COMPONENT(UIView)
public:
    static constexpr const char* kMaskName = "LayerMaskContainer";

    engine::Color BgColor{0, 0, 0, 0};
    game::CloseAction CloseAction = CloseAction::DESTROY;

    // Reads empty and writes nothing once the page is destroyed.
    virtual std::string Name() const;
    virtual void SetName(const std::string& name);
    virtual engine::Transform* Parent() const;
    virtual engine::GameObject* Owner() const;
    virtual engine::Transform* GetTransform() const;
    virtual engine::RectTransform* GetRectTransform() const;
    virtual bool Visibility() const;
    virtual void SetVisibility(bool visible);
    virtual float Alpha() const;
    virtual void SetAlpha(float alpha);
    virtual bool Interactable() const;
    virtual void SetInteractable(bool interactable);
    virtual engine::CanvasGroup* GetCanvasGroup() const;
    // DIALOG and POPUP pages build their mask first (a second Show builds a second one).
    virtual void Show(bool ignoreAnimation = false);
    // DIALOG and POPUP pages drop their mask.
    virtual void Hide(bool ignoreAnimation = false);
    // The page manager's current page becomes the result of Pop(); then this page goes.
    virtual void Back();
    virtual void UpdateLangue() {}
    virtual void OnVisibilityChanged() {}
    // Hide, then destroy the page's object at once.
    virtual void Destroy();

    game::ViewType GetViewType() const { return viewType; }
    void SetViewType(game::ViewType type) { viewType = type; }
    void BlocksRaycasts(bool stat);
    void OnScroll(engine::Vec2) {}

    // Subscribes UpdateLangue() to the language channel; the subscription ends with the page.
    void SubscribeLanguage();

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnEnable() override { OnVisibilityChanged(); }
    void OnDisable() override { OnVisibilityChanged(); }
    void OnDestroy() override;
    bool Alive() const;
    engine::CanvasGroup* EnsureCanvasGroup();

    engine::Ref<engine::RectTransform> m_oRectTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    game::ViewType viewType = ViewType::FULL;
    std::shared_ptr<ISubscription<int>> m_oUpdateLaugueData;

private:
    void BuildMask();
};

// The loading overlay's page; it has no behaviour of its own.
class LoadingView : public UIView {
    TC_COMPONENT(LoadingView)
};

}  // namespace game
