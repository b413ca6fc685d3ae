/*
 * Gives pages a common base: showing, hiding, fading, closing and following the language. Dialogs
 * and popups get a mask behind their content when shown, and it is removed when they are hidden.
 * Access to the page's object first checks that it still exists, so late calls on a dying page do
 * nothing or return an empty value. Back goes through the page manager to find the next page,
 * while Destroy acts on this page alone.
 */
#include "app/shell/UIView.h"

#include "app/bus/EventChannel.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/UIManager.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace game {

void UIView::Reflect(engine::FieldVisitor& v) {
    v.Visit("BgColor", BgColor);
    v.Visit("CloseAction", CloseAction);
    v.Visit("viewType", viewType);
}

void UIView::Awake() {
    m_oRectTransform = engine::Ref<engine::RectTransform>(gameObject()->rectTransform());
    EnsureCanvasGroup();
}

void UIView::OnDestroy() {
    // Ends the language subscription, so that no message reaches a destroyed page.
    if (m_oUpdateLaugueData)
        m_oUpdateLaugueData->Dispose();
    m_oUpdateLaugueData.reset();
}

// An object whose destruction has begun counts as gone, even while its pointer is still set.
bool UIView::Alive() const {
    return gameObject() && !gameObject()->IsDestroying();
}

engine::CanvasGroup* UIView::EnsureCanvasGroup() {
    // The reference is cached, but looked up or created again if the group has gone. Null is
    // returned only when the page itself is no longer alive.
    if (auto* g = canvasGroup.Get())
        return g;
    if (!Alive())
        return nullptr;
    auto* g = GetComponent<engine::CanvasGroup>();
    if (!g)
        g = gameObject()->AddComponent<engine::CanvasGroup>();
    canvasGroup = engine::Ref<engine::CanvasGroup>(g);
    return g;
}

std::string UIView::Name() const {
    return Alive() ? gameObject()->GetName() : std::string();
}

void UIView::SetName(const std::string& name) {
    if (Alive())
        gameObject()->SetName(name);
}

engine::Transform* UIView::Parent() const {
    return Alive() ? transform()->parent() : nullptr;
}

engine::GameObject* UIView::Owner() const {
    return Alive() ? gameObject() : nullptr;
}

engine::Transform* UIView::GetTransform() const {
    return Alive() ? transform() : nullptr;
}

engine::RectTransform* UIView::GetRectTransform() const {
    return Alive() ? gameObject()->rectTransform() : nullptr;
}

bool UIView::Visibility() const {
    return Alive() && gameObject()->activeSelf();
}

void UIView::SetVisibility(bool visible) {
    if (Alive() && gameObject()->activeSelf() != visible)
        gameObject()->SetActive(visible);
}

float UIView::Alpha() const {
    // Reading can add a missing canvas group to the object, hence the cast. A dead page reads as
    // 0.
    auto* g = const_cast<UIView*>(this)->EnsureCanvasGroup();
    return g ? g->alpha : 0.0f;
}

void UIView::SetAlpha(float alpha) {
    if (auto* g = EnsureCanvasGroup())
        g->alpha = alpha;
}

bool UIView::Interactable() const {
    auto* g = const_cast<UIView*>(this)->EnsureCanvasGroup();
    return g && g->interactable;
}

void UIView::SetInteractable(bool interactable) {
    if (auto* g = EnsureCanvasGroup())
        g->interactable = interactable;
}

engine::CanvasGroup* UIView::GetCanvasGroup() const {
    return const_cast<UIView*>(this)->EnsureCanvasGroup();
}

void UIView::BlocksRaycasts(bool stat) {
    if (auto* g = EnsureCanvasGroup())
        g->blocksRaycasts = stat;
}

void UIView::Show(bool) {
    if (!Alive())
        return;
    // The mask is built before the page is activated, so both appear together. The bool argument
    // has no effect here or in Hide.
    if (viewType == ViewType::DIALOG || viewType == ViewType::POPUP)
        BuildMask();
    SetVisibility(true);
}

void UIView::Hide(bool) {
    if (!Alive())
        return;
    // The mask is found by its name among the children, so no other child of a dialog or popup may
    // use that name.
    if (viewType == ViewType::DIALOG || viewType == ViewType::POPUP)
        if (engine::Transform* mask = transform()->Find(kMaskName))
            engine::DestroyImmediate(mask->gameObject());
    SetVisibility(false);
}

void UIView::BuildMask() {
    engine::GameObject* mask = engine::GameObject::CreateUI(kMaskName, transform());
    mask->SetLayer(engine::Layers::NameToLayer("UI"));
    auto* image = mask->AddComponent<engine::Image>();
    image->SetColor(BgColor);
    auto* button = mask->AddComponent<engine::Button>();
    button->transition = engine::Selectable::Transition::None;
    // A dialog's mask has the button too, but without a listener, so tapping beside a dialog does
    // not close it.
    if (viewType == ViewType::POPUP) {
        // The listener holds a reference that turns null with the page, and not a bare pointer.
        engine::Ref<UIView> self(this);
        button->onClick.AddListener([self] {
            UIView* page = self.Get();
            if (!page)
                return;
            if (page->CloseAction == CloseAction::DESTROY)
                page->Destroy();
            else
                page->Hide(false);
        });
    }
    // Cover the whole parent of the page (the canvas), not just the page's own rectangle.
    engine::RectTransform* rt = mask->rectTransform();
    // Stretching fits the mask to the page's own rectangle; the offsets below then widen it to the
    // parent's.
    rt->Stretch();
    rt->SetLocalScale({1, 1, 1});
    rt->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    if (auto* page = gameObject()->rectTransform(); page && page->parent()) {
        // A canvas made this frame has not been sized to the screen yet.
        engine::UISystem::UpdateLayout();
        engine::Rect parentRect = page->ParentRect();
        engine::Rect own = page->rect();
        engine::Vec3 at = page->localPosition();
        // The page's edges in the parent's coordinates. For a page 600 wide, centered in a parent
        // 1080 wide, they are -300 and 300 against -540 and 540. The offsets become -240 and 240,
        // and the mask is 600 + 480 = 1080 wide.
        engine::Vec2 ownMin{at.x + own.xMin(), at.y + own.yMin()};
        engine::Vec2 ownMax{at.x + own.xMax(), at.y + own.yMax()};
        rt->SetOffsetMin(engine::Vec2{parentRect.xMin(), parentRect.yMin()} - ownMin);
        rt->SetOffsetMax(engine::Vec2{parentRect.xMax(), parentRect.yMax()} - ownMax);
    }
    // As the first child, the mask lies behind the page's content, which stays visible and can be
    // tapped.
    mask->transform()->SetAsFirstSibling();
}

void UIView::Back() {
    auto manager = ApplicationContext::Instance().Manager();
    // Taken before Pop, because afterwards this object may be gone and its members must not be
    // touched.
    engine::Ref<UIView> self(this);
    if (manager) {
        UIView* next = manager->Pop();  // may destroy this page
        // Pop has already made the next page current but has not shown it; this call does.
        manager->SetCurrentView(next);
    }
    // Reached with a live page when Pop did not destroy this one, for example because it was not
    // the current page or there is no manager.
    if (UIView* page = self.Get())
        if (page->Alive())
            engine::DestroyImmediate(page->gameObject());
}

void UIView::Destroy() {
    if (!Alive())
        return;
    // Hiding first removes the mask and deactivates the page. The destruction must stay the last
    // step, since this object may not exist after it.
    Hide(false);
    engine::DestroyImmediate(gameObject());
}

void UIView::SubscribeLanguage() {
    // A second call keeps the existing subscription, so the page refreshes once per language
    // change.
    if (m_oUpdateLaugueData)
        return;
    m_oUpdateLaugueData = Messenger::Default().Subscribe<int>(
        EventChannel::UpdateLanguage,
        engine::Bind(this, [](UIView& page, const int&) { page.UpdateLangue(); }));
}

}  // namespace game
