/*
 * Runs one level from its start to its outcome. A selection message leads to SelectModel, which
 * takes the object off the play area, files it in the tray beside its own kind and starts its
 * flight; the landing then either combines three of a kind or checks for a full tray. A one-second
 * loop takes the time down, and a full tray or spent time opens a rescue dialog or loses the
 * level. The level is complete once the play area is empty and the count of running payout
 * animations is back at zero. Delayed callbacks hold a Ref to the page and check it, because the
 * page may be gone by then.
 */
#include "gameplay/GamePageUI.h"

#include "engine/render/Camera.h"

#include <fmt/format.h>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include "config/ScriptableLoad.h"
#include "config/TextFormat.h"
#include "data/LocalGameData.h"
#include "data/TimeAlgorithm.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/GameSounds.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/LevelDialogs.h"
#include "gameplay/ModelItem.h"

namespace game {

using namespace engine;
namespace tw = engine::tweening;

// Static, so the locks are shared by all pages. Recursive, so a call that comes back on the same
// thread while a lock is held does not block itself.
std::recursive_mutex GamePageUI::_SelectModelLock, GamePageUI::_SortLock, GamePageUI::_NumberLock,
    GamePageUI::_TotalNumberLock, GamePageUI::_SelectAnimalCountLock,
    GamePageUI::_FreezingTimeAddLock, GamePageUI::_DialogLock;

namespace {

bool DefaultFocus() {
    RenderSystem* rs = RenderSystem::Current();
    // Without a render system the game counts as focused, so the focus check cannot pause it.
    return !rs || rs->hasInputFocus();
}

std::function<bool()>& FocusSource() {
    // Created on first use, so it is ready even if asked for while other statics are being set up.
    static std::function<bool()> source = DefaultFocus;
    return source;
}

// The kind of a tray entry; -1 (no kind) once its object is gone.
int KindOf(const Ref<ModelItem>& item) {
    ModelItem* m = item.Get();
    return m ? m->m_iModelNo : -1;
}

void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* text = t.Get())
        text->SetText(s);
}

}  // namespace

void GamePageUI::SetFocusSource(std::function<bool()> source) {
    // An empty source brings the default focus check back.
    FocusSource() = source ? std::move(source) : std::function<bool()>(DefaultFocus);
}

std::string GamePageUI::FormatTime(float seconds) {
    // Rounded once, then split: rounding minutes and seconds apart shows 59.7 s as "00:60".
    long total = std::isfinite(seconds) && seconds > 0 ? std::lround(seconds) : 0;
    // 59.7 is rounded to 60 and shows "01:00"; 125.4 shows "02:05". Negative and non-finite times
    // became 0 above and show "00:00".
    return fmt::format("{:02d}:{:02d}", total / 60, total % 60);
}

void GamePageUI::Awake() {
    UIView::Awake();
    Setup();
}

void GamePageUI::Setup() {
    if (m_bSetup)
        return;
    // Set before the level check, so a refused page is not set up a second time while it waits to
    // be destroyed.
    m_bSetup = true;
    LocalGameData& record = LocalGameData::Instance();
    // A level the table does not have cannot be played: refused before its energy is spent.
    if (!ScriptableLoad::GameLevelData().IdDatas().contains(record.m_iGameLevel)) {
        engine::log::Error("Level {} is not in the level table; the game page closes",
                           record.m_iGameLevel);
        // Not at once: this runs while the page's node is being activated.
        engine::Destroy(gameObject());
        // Leaves before any subscription or timer exists, so a refused level has nothing running.
        return;
    }
    record.UpdateEnergy(-10, true);
    ShowLevel(record.m_iGameLevel);
    // The order matters: StartLevel needs the scene manager found here, and its first tint needs
    // the slots from CollectSlots. Messages are subscribed to before the scene starts.
    TakeLevelScene();
    if (Button* b = pasueButton.Get())
        b->onClick.AddListener(engine::Bind<&GamePageUI::ClickPasueButton>(this));
    CollectSlots();
    SubscribeLevelMessages();
    StartLevel();
}

void GamePageUI::ShowLevel(int level) {
    // Above the native banner.
    if (RectTransform* bottom = m_oBottomWidget.Get())
        bottom->SetAnchoredPosition({0, GameplayHooks::Get().bannerHeight() + 90});
    const auto& levels = ScriptableLoad::GameLevelData().IdDatas();
    auto row = levels.find(level);
    m_fGameTime = row != levels.end()
                      ? static_cast<float>(TimeAlgorithm::ConvertTimeToSecond(row->second.time))
                      : 0;
    SetText(m_oLevelText,
            FormatText(ScriptableLoad::GetLangueData("Level") + "{0}", {std::to_string(level)}));
}

void GamePageUI::TakeLevelScene() {
    // Without this node the manager stays empty, and SelectModel then turns every object down.
    Transform* sceneT = transform()->FindDeep("GameScene");
    if (!sceneT)
        return;
    auto* mgr = sceneT->gameObject()->GetComponent<GameSceneManager>();
    m_oSceneManager = Ref<GameSceneManager>(mgr);
    // The scene leaves the canvas for the scene root (same world pose): the interface passes
    // walk every node under a canvas each frame, and the heap has thousands. It still lives,
    // shows and hides with the page.
    sceneT->SetParent(nullptr, true);
    // Kept because the scene is no longer a child of the page: OnEnable, OnDisable and OnDestroy
    // must pass the page's state on to it by hand.
    m_oScene = Ref<GameObject>(sceneT->gameObject());
    sceneT->gameObject()->SetActive(true);
}

void GamePageUI::CollectSlots() {
    // Depth first below the container.
    m_aSelectLists.clear();
    if (GameObject* lists = SelectLists.Get())
        lists->Walk([&](const GameObject* go) {
            // The container itself is left out, but any rect below it at any depth becomes a slot,
            // so a decorative rect added there would count as one too.
            if (go != lists)
                if (RectTransform* rt = go->rectTransform())
                    m_aSelectLists.emplace_back(rt);
            return false;
        });
    for (auto& s : m_aSelectLists) {
        Image* img = s->gameObject()->GetComponent<Image>();
        // The original colours, in slot order, for UpdateSlotTint to put back. A slot without an
        // image still gets an entry, so that both lists keep the same indexes.
        m_lSlotColors.push_back(img ? img->color() : Color::White());
    }
}

void GamePageUI::SubscribeLevelMessages() {
    Ref<GamePageUI> self(this);
    m_ModelItemSelectedSub = LevelBus::Subscribe<ModelItem*>("", [self](ModelItem* const& item) {
        GamePageUI* p = self.Get();
        if (!p || !item)
            return;
        // Taken here and in FindModel, not in SelectModel itself; a new caller of SelectModel has
        // to take it too.
        std::lock_guard lock(_SelectModelLock);
        p->SelectModel(item);
    });
    m_FindModelItemSub = LevelBus::Subscribe<int>(
        EventChannel::FindModelItem,
        engine::Bind(this, [](GamePageUI& p, const int&) { p.FindModel(); }));
    m_SetTimerStatSub = LevelBus::Subscribe<bool>(EventChannel::SetTimerStat,
                                                  engine::Bind<&GamePageUI::SetTimerStat>(this));
    m_FreezingTimeSetSub = LevelBus::Subscribe<int>(
        EventChannel::FreezingTime, engine::Bind(this, [](GamePageUI& p, const int& seconds) {
            p.AddFreezingTime(static_cast<float>(seconds));
        }));
}

void GamePageUI::StartLevel() {
    if (GameSceneManager* mgr = m_oSceneManager.Get())
        mgr->GameStart();
    // The one-second loop; its first tick runs at once.
    m_oUpdateTime = tw::NewSequence();
    m_oUpdateTime.AppendCallback(engine::Bind<&GamePageUI::CheckGameTime>(this))
        .AppendInterval(1)
        .SetLoops(-1)
        .SetTarget(gameObject());
    UpdateSlotTint();
}

void GamePageUI::OnEnable() {
    UIView::OnEnable();
    if (GameObject* scene = m_oScene.Get())
        scene->SetActive(true);
    // Clears the pause flag whoever set it; OnDisable sets it again, so a hidden page does not use
    // up level time.
    SetTimerStat(false);
}

void GamePageUI::OnDisable() {
    UIView::OnDisable();
    if (GameObject* scene = m_oScene.Get())
        scene->SetActive(false);
    SetTimerStat(true);
}

void GamePageUI::Show(bool ignoreAnimation) {
    // A level the page refuses destroys the page while it is shown: no banner then.
    Ref<GamePageUI> self(this);
    UIView::Show(ignoreAnimation);
    if (!self)
        return;
    if (auto& banner = GameplayHooks::Get().showBanner)
        banner(true);
}

void GamePageUI::Hide(bool ignoreAnimation) {
    UIView::Hide(ignoreAnimation);
    if (auto& banner = GameplayHooks::Get().showBanner)
        banner(false);
}

void GamePageUI::Destroy() {
    // Timers and subscriptions end before the base class tears the view down, so no message
    // reaches a half-destroyed page.
    ReleaseLevel();
    UIView::Destroy();
}

void GamePageUI::OnDestroy() {
    UIView::OnDestroy();
    // The scene was moved out from under the page, so it would outlive the page if it were not
    // destroyed here.
    if (GameObject* scene = m_oScene.Get())
        engine::Destroy(scene);
    ReleaseLevel();
}

// Reached from both Destroy and OnDestroy, so it has to bear running twice: the handles are reset
// here and skipped the second time.
void GamePageUI::ReleaseLevel() {
    m_oTimerSliderAnimal.Kill();
    m_oUpdateTime.Kill();
    for (auto* sub : {&m_ModelItemSelectedSub, &m_FindModelItemSub, &m_SetTimerStatSub,
                      &m_FreezingTimeSetSub}) {
        if (*sub)
            (*sub)->Dispose();
        sub->reset();
    }
}

void GamePageUI::Update() {
    if (!m_bPauseWhenUnfocused)
        return;
    bool focused = FocusSource()();
    // True when nothing has changed: focused and not paused, or unfocused and already paused. The
    // steps below therefore run once per change of focus, not every frame.
    if (focused == !m_bFocusPaused)
        return;
    m_bFocusPaused = !focused;
    ApplyPause();
    // The game going to the background is its pause: the record's copy is brought up to date.
    if (m_bFocusPaused)
        LocalGameData::OnPauseOrQuit();
}

// ---------------------------------------------------------------- tray

void GamePageUI::SelectModel(ModelItem* item) {
    int slots = SlotCount();
    if (static_cast<int>(m_lSelectedModels.size()) >= slots)
        return;
    GameSceneManager* scene = m_oSceneManager.Get();
    // Only objects still on the play area: a second message for an object already taken (or
    // flying) would put it in the tray twice and the level could never be finished.
    if (!scene || !scene->InPlay(item))
        return;
    // Taken off the play area before anything else, so a repeated message for the same object
    // fails the InPlay test above.
    scene->RemoveModel(item);
    int no = item->m_iModelNo;
    int index = static_cast<int>(m_lSelectedModels.size());
    // Searches from the back and files the object behind the last of its kind, which keeps equal
    // kinds side by side. With kinds 4, 7, 7, 2 in the tray, a new 7 goes to index 3 and the 2
    // moves on to index 4; a new 5 goes to the end.
    for (int i = static_cast<int>(m_lSelectedModels.size()) - 1; i >= 0; --i)
        if (KindOf(m_lSelectedModels[static_cast<size_t>(i)]) == no) {
            index = i + 1;
            break;
        }
    RectTransform* slot = m_aSelectLists[static_cast<size_t>(index)].Get();
    // Removed at once, not at the end of the frame, so that physics cannot pull at the object
    // during its flight.
    if (auto* rb = item->GetComponent<Rigidbody>())
        DestroyImmediate(rb);
    item->SetCollidersEnabled(false);
    item->SetHighlight(false);
    // (90, 0, 0) as seen from the interface camera: with a camera looking down the scene from
    // above, the object still turns its face to the player in the tray. A flat object first
    // turns its flat axis into that upright one, so it shows its face and spins about the
    // line of sight instead of showing its edge.
    Quat view = Quat(1, 0, 0, 0);
    Camera* ui = GameplayHooks::Get().uiCamera();
    if (ui)
        view = ui->transform()->rotation();
    Vec3 flat = item->FlatAxis();
    item->m_vSpinAxis = flat;
    item->transform()->SetRotation(view * math::Euler(90, 0, 0) *
                                   glm::rotation(flat, Vec3(0, 1, 0)));
    // The tray layer is seen by the interface's framing, the play area by the heap's (which
    // may be closer): the object starts its flight from where the player saw it.
    Camera* sceneCam = Camera::main();
    if (ui && sceneCam && sceneCam != ui) {
        Vec3 seen = sceneCam->WorldToScreenPoint(item->transform()->position());
        Vec3 depth = ui->WorldToScreenPoint(item->transform()->position());
        item->transform()->SetPosition(ui->ScreenToWorldPoint({seen.x, seen.y, depth.z}));
    }
    item->transform()->SetLocalScale({1.4f, 1.4f, 1.4f});
    int actorLayer = Layers::NameToLayer("ActorUI");
    if (actorLayer >= 0)
        item->gameObject()->SetLayerRecursively(actorLayer);
    m_lSelectedModels.insert(m_lSelectedModels.begin() + index, item);
    RearrangementSelectLists(0);
    int number = m_iNumber;
    // Counted after RemoveModel, so 0 means this was the last object on the play area. The value
    // travels with the flight, because the scene may have changed by the time it lands.
    int remaining = scene ? static_cast<int>(scene->m_lModelItems.size()) : 0;
    Vec3 slotPos = slot ? slot->position() : item->transform()->position();
    Ref<GamePageUI> self(this);
    // A group of three can only be completed by its last member, since the new object goes behind
    // its kind; so the two entries before it are enough to check.
    if (index >= 2) {
        Ref<ModelItem> r0 = m_lSelectedModels[static_cast<size_t>(index)];
        Ref<ModelItem> r1 = m_lSelectedModels[static_cast<size_t>(index - 1)];
        Ref<ModelItem> r2 = m_lSelectedModels[static_cast<size_t>(index - 2)];
        if (KindOf(r1) == no && KindOf(r2) == no) {
            // The three leave the list at once, while their objects are still flying, so their
            // slots are free for the next selection. From here on just the Refs lead to them.
            m_lSelectedModels.erase(m_lSelectedModels.begin() + (index - 2),
                                    m_lSelectedModels.begin() + index + 1);
            std::lock_guard lock(_NumberLock);
            // The match pays the combo value from before the increase: at 1 it pays one star, and
            // the next match before the combo timer runs out pays two, up to kMaxCombo.
            number = m_iNumber;
            m_iNumber = std::min(m_iNumber + 1, kMaxCombo);
        }
        RectTransform* mid = m_aSelectLists[static_cast<size_t>(index - 1)].Get();
        // The three meet at the middle slot of the group.
        Vec3 target = mid ? mid->position() : slotPos;
        item->MoveTo(slotPos, [self, r0, r1, r2, no, target, number, remaining] {
            GamePageUI* p = self.Get();
            if (!p || !r0 || !r1 || !r2)
                return;
            p->TripleCallback(r0.Get(), r1.Get(), r2.Get(), no, target, number, remaining);
        });
    } else {
        item->MoveTo(slotPos, [self] {
            if (GamePageUI* p = self.Get())
                p->GridISFull();
        });
    }
    UpdateSlotTint();
}

void GamePageUI::TripleCallback(ModelItem* item0, ModelItem* item1, ModelItem* item2, int no,
                                Vec3 target, int number, int remaining) {
    // Objects landing at index 2 or beyond come through here even without a match; for them the
    // landing just asks whether the tray is full.
    if (item1->m_iModelNo != no || item2->m_iModelNo != no) {
        GridISFull();
        return;
    }
    // The middle object already belongs at the target, so just the outer two are sent there. The
    // arrival of item0 sets off the combining.
    item2->MoveTo(target);
    Ref<GamePageUI> self(this);
    Ref<ModelItem> r0(item0), r1(item1), r2(item2);
    item0->MoveTo(target, [self, r0, r1, r2, target, number, remaining] {
        GamePageUI* p = self.Get();
        if (!p)
            return;
        p->Combine(r0.Get(), r1.Get(), r2.Get(), target, number, remaining);
    });
}

void GamePageUI::Combine(ModelItem* item0, ModelItem* item1, ModelItem* item2, Vec3 target,
                         int number, int remaining) {
    // Restarts the combo countdown when the three meet, not when the third was selected.
    ReCalculateTimer();
    if (ParticleSystem* fx = m_oCombineParticle.Get()) {
        fx->transform()->SetPosition(target);
        fx->Play();
    }
    for (ModelItem* m : {item0, item1, item2})
        if (m) {
            // Ends the tweens on the transform first, so none of them goes on writing to an object
            // about to be destroyed.
            tw::Kill(m->transform());
            m->gameObject()->SetActive(false);
            engine::Destroy(m->gameObject());
        }
    if (remaining == 0) {
        GameSounds::PlayAction(GameSounds::SuccessAudio);
        if (ParticleSystem* fx = m_oCompleteParticle.Get())
            fx->Play();
        // Adds its own entry to the animation count, beside the one added below; the complete page
        // has to wait for both sequences.
        GameCompleted();
    }
    SetSelectAnimalCount(1);
    GameObject* star = m_oStarImage.Get();
    Vec3 starPos = star ? star->transform()->position() : target;
    // Flight time at 50 units per second: a star 100 units away takes 2 s.
    float D = glm::length(starPos - target) / 50.0f;
    auto seq = tw::NewSequence();
    // Keeps the sequence open beyond the last star. With three stars the last one lands at D + 0.4
    // s, while this interval runs to D + 0.8 s.
    seq.AppendInterval(D + 0.5f + static_cast<float>(number) * 0.1f);
    // Shared with the completion callback, which outlives this call and needs the list to clean
    // up.
    auto copies = std::make_shared<std::vector<Ref<GameObject>>>();
    Ref<GamePageUI> self(this);
    for (int i = 0; i < number && star; ++i) {
        GameObject* copy = Instantiate(star, transform());
        copy->transform()->SetPosition(target);
        copies->emplace_back(copy);
        float at = static_cast<float>(i) * 0.1f;
        seq.Insert(at, tw::ShakePosition(copy->transform(), 0.2f, 3, 10, 90));
        seq.Insert(at + 0.2f, tw::Move(copy->transform(), starPos, D).OnComplete([self] {
            GamePageUI* p = self.Get();
            if (!p)
                return;
            // Stars are counted as they arrive, so the number shown rises one by one with the
            // flights.
            int total = p->SetTotalNumber();
            SetText(p->m_oStarNumberText, std::to_string(total));
            GameSounds::PlayAction(GameSounds::GetStarAudio);
        }));
    }
    seq.OnComplete([self, copies] {
        // The copies are removed before the page is checked, so they go even if the page no longer
        // exists.
        for (auto& c : *copies)
            if (GameObject* go = c.Get())
                engine::Destroy(go);
        GamePageUI* p = self.Get();
        if (!p)
            return;
        // Closes the gap left by the three objects; a selection made in the meantime has already
        // moved the rest up.
        p->RearrangementSelectLists(0);
        p->SetSelectAnimalCount(-1);
        if (p->IsComplete())
            p->ShowCompletePage();
    });
    seq.SetTarget(gameObject());
}

void GamePageUI::ReCalculateTimer() {
    // The old countdown has to go first, or its completion would reset the combo in the middle of
    // the new one.
    m_oTimerSliderAnimal.Kill();
    m_fSliderOffset = 1;
    if (Slider* s = m_oTimerSlider.Get())
        s->SetValueWithoutNotify(1);
    SetText(m_oMultipleCountText, "X" + std::to_string(m_iNumber));
    Ref<GamePageUI> self(this);
    m_oTimerSliderAnimal = tw::FromTo(1, 0, m_fMultipleCountTimer,
                                      [self](float v) {
                                          GamePageUI* p = self.Get();
                                          if (!p)
                                              return;
                                          p->m_fSliderOffset = v;
                                          if (Slider* s = p->m_oTimerSlider.Get())
                                              s->SetValueWithoutNotify(v);
                                      })
                               .SetEase(tw::Ease::Linear)
                               .SetTarget(gameObject())
                               .OnComplete([self] {
                                   GamePageUI* p = self.Get();
                                   if (!p)
                                       return;
                                   SetText(p->m_oMultipleCountText, "X1");
                                   std::lock_guard lock(_NumberLock);
                                   // The countdown ran out without another match, so the next one
                                   // pays a single star again.
                                   p->m_iNumber = 1;
                               });
    // A new tween would start running during a pause, as ApplyPause just acts when the pause state
    // is set.
    if (Paused())
        m_oTimerSliderAnimal.Pause();
}

void GamePageUI::FindModel() {
    std::lock_guard lock(_SelectModelLock);
    GameSceneManager* scene = m_oSceneManager.Get();
    if (!scene)
        return;
    // Looks for partners of the first tray entry. An empty tray gives -1, no particular kind, and
    // leaves the choice to the scene.
    int id = m_lSelectedModels.empty() ? -1 : KindOf(m_lSelectedModels.front());
    // The objects take the same path as selected ones, so any that no longer fit into the tray are
    // left where they are.
    for (ModelItem* m : scene->SelectModelItem(id)) SelectModel(m);
}

void GamePageUI::RearrangementSelectLists(int index) {
    std::lock_guard lock(_SortLock);
    // A negative index starts at the first slot. Entries beyond the last slot are not moved.
    for (size_t i = static_cast<size_t>(std::max(index, 0));
         i < m_lSelectedModels.size() && i < m_aSelectLists.size(); ++i) {
        RectTransform* slot = m_aSelectLists[i].Get();
        ModelItem* m = m_lSelectedModels[i].Get();
        if (!slot || !m)
            continue;
        Vec3 to = slot->position();
        // Objects within half a unit of their slot are left alone, so calling this often does not
        // restart flights for those at rest.
        if (glm::length(m->transform()->position() - to) > 0.5f)
            m->MoveTo(to);
    }
    UpdateSlotTint();
}

int GamePageUI::SetTotalNumber() {
    std::lock_guard lock(_TotalNumberLock);
    return ++m_iTotalNumber;
}

void GamePageUI::SetSelectAnimalCount(int count) {
    std::lock_guard lock(_SelectAnimalCountLock);
    // Goes up by one when a payout sequence is built and down by one when it ends; an unpaired
    // change would bring the complete page too early or never.
    m_iSelectAnimalCount += count;
}

bool GamePageUI::IsComplete() const {
    GameSceneManager* scene = m_oSceneManager.Get();
    // An empty play area is not enough, since stars may still be flying and the total still
    // rising. A missing scene counts as empty.
    return m_iSelectAnimalCount == 0 && (!scene || scene->m_lModelItems.empty());
}

void GamePageUI::UpdateSlotTint() {
    size_t used = m_lSelectedModels.size();
    size_t slots = m_aSelectLists.size();
    // With seven slots it warns at five or six used, but not at seven. Testing used < slots first
    // also keeps the unsigned subtraction from wrapping round.
    bool warn = m_bWarnFreeSlots && slots > 2 && used < slots && slots - used <= 2;
    for (size_t i = 0; i < slots && i < m_lSlotColors.size(); ++i) {
        RectTransform* rt = m_aSelectLists[i].Get();
        Image* img = rt ? rt->gameObject()->GetComponent<Image>() : nullptr;
        if (!img)
            continue;
        // Just the free slots take the warning colour; the others get their saved one back, which
        // also undoes an earlier warning.
        img->SetColor(warn && i >= used ? m_oWarnColor : m_lSlotColors[i]);
    }
}

// ---------------------------------------------------------------- timer and outcomes

void GamePageUI::CheckGameTime() {
    SetText(m_oTimeCountText, FormatTime(m_fGameTime));
    // The loop itself goes on ticking during the guide and in a pause; the time is simply not
    // taken down.
    if (GameSceneManager::m_eGameStat == GUIDE_STAT || Paused())
        return;
    if (m_fFreezingTime > 0) {
        {
            std::lock_guard lock(_FreezingTimeAddLock);
            // A frozen tick uses up a second of freezing instead of a second of the level: 10 s
            // hold the clock for ten ticks, and 2.5 s for three.
            m_fFreezingTime -= 1;
        }
        if (GameObject* f = m_OTimeFreeze.Get(); f && !f->activeSelf())
            f->SetActive(true);
        return;
    }
    // The freeze mark goes out on the first tick that takes level time again.
    if (GameObject* f = m_OTimeFreeze.Get(); f && f->activeSelf())
        f->SetActive(false);
    m_fGameTime -= 1;
    if (m_fGameTime <= 0) {
        // Each tick shows the time before its second is taken; the last one also shows that
        // none is left, as the player sees it under the time-out dialog.
        SetText(m_oTimeCountText, FormatTime(m_fGameTime));
        // Paused and not killed, because AddTimeCallBack starts the same loop again after a
        // rescue.
        m_oUpdateTime.Pause();
        TimeOutOfGame();
    }
}

void GamePageUI::SetTimerStat(bool stat) {
    // One of two reasons to pause, the other being lost focus. ApplyPause stops the combo
    // countdown for either; the level time stops because CheckGameTime asks Paused.
    m_bIsPause = stat;
    ApplyPause();
}

void GamePageUI::ApplyPause() {
    if (!m_oTimerSliderAnimal.IsActive())
        return;
    if (Paused())
        m_oTimerSliderAnimal.Pause();
    else
        m_oTimerSliderAnimal.Play();
}

void GamePageUI::AddFreezingTime(float seconds) {
    std::lock_guard lock(_FreezingTimeAddLock);
    // Added to what is left, so freezes that overlap last as long as their sum.
    m_fFreezingTime += seconds;
}

Component* GamePageUI::ShowDialog(const std::string& name, bool show) {
    std::lock_guard lock(_DialogLock);
    auto it = m_dDialogViews.find(name);
    Component* page = it != m_dDialogViews.end() ? it->second.Get() : nullptr;
    // A page that was destroyed, or that failed to load last time, is loaded again; otherwise the
    // same page is used each time.
    if (!page) {
        page = GameplayHooks::Get().loadPage(name, transform()->parent());
        m_dDialogViews[name] = Ref<Component>(page);
        if (!page)
            log::Error("no dialog page at {}", name);
    }
    // With show false the caller can set the page's callback or numbers first and show it
    // afterwards.
    if (show && page)
        GameplayHooks::Get().showPage(page);
    return page;
}

void GamePageUI::ClickPasueButton() {
    if (GameSceneManager::m_eGameStat != RUNNING_STAT)
        return;
    SetTimerStat(true);
    GameSounds::PlayAction(GameSounds::ButtonClickAudio);
    ShowDialog("Prefabs/ExitCurrentLevelTipPage", true);
}

void GamePageUI::Back() {
    auto it = m_dDialogViews.find("Prefabs/ExitCurrentLevelTipPage");
    // With the exit dialog open, Back closes that dialog; otherwise it acts as the pause button,
    // which does nothing unless the level is running.
    if (it != m_dDialogViews.end())
        if (Component* page = it->second.Get(); page && page->gameObject()->activeSelf()) {
            GameplayHooks::Get().destroyPage(page);
            return;
        }
    ClickPasueButton();
}

// More than a question: once the rescues are used up, the first call marks the level as failed,
// pauses it and opens the lose page. Call it just when the player has really run out of room or
// time.
bool GamePageUI::CanResurrection() {
    // Lost through a dialog: its lose page is already open.
    if (GameSceneManager::m_eGameStat == FAILED_STAT)
        return false;
    // Full-tray and time-out rescues draw on the same count.
    if (m_iResurrectionCount < kMaxRescues)
        return true;
    // Every late flight onto the full tray and a time-out behind the dialog ask again; the
    // level is lost once.
    if (!m_bLoseShown) {
        m_bLoseShown = true;
        // Lost, as through the dialogs: the pause button and Back offer nothing more.
        GameSceneManager::m_eGameStat = FAILED_STAT;
        SetTimerStat(true);
        ShowDialog("Prefabs/LoseTipPage", true);
    }
    return false;
}

// Returns true when the rescue dialog is open or opened by this call. False means either that
// there is room or that the level is lost, so it does not prove a free slot.
bool GamePageUI::GridISFull() {
    if (static_cast<int>(m_lSelectedModels.size()) < SlotCount())
        return false;
    // Flights that land after the tray filled up find the dialog already open.
    if (auto it = m_dDialogViews.find("Prefabs/LoseOfFullGridTipPage"); it != m_dDialogViews.end())
        if (Component* open = it->second.Get(); open && open->gameObject()->activeSelf())
            return true;
    if (!CanResurrection())
        return false;
    // Stays in force until RemoveItemsCallBack lifts it.
    SetTimerStat(true);
    Component* page = ShowDialog("Prefabs/LoseOfFullGridTipPage", false);
    // Set before the page is shown, so a quick answer from the player already has somewhere to go.
    if (auto* dialog = dynamic_cast<IRemoveItemsDialog*>(page))
        dialog->SetCallBack(engine::Bind<&GamePageUI::RemoveItemsCallBack>(this));
    if (page)
        GameplayHooks::Get().showPage(page);
    return true;
}

void GamePageUI::RemoveItemsCallBack(int count) {
    // 1 sends back the object in the last filled slot, which is not necessarily the latest one
    // selected; 2 or more empties the tray. Zero or less changes nothing and just resumes the
    // level.
    if (count == 1) {
        m_iResurrectionCount += 1;
        if (!m_lSelectedModels.empty()) {
            Ref<ModelItem> last = m_lSelectedModels.back();
            m_lSelectedModels.pop_back();
            if (ModelItem* m = last.Get())
                m->Reset();
        }
    } else if (count >= 2) {
        while (!m_lSelectedModels.empty()) {
            Ref<ModelItem> last = m_lSelectedModels.back();
            // Taken out of the tray before Reset, so the object is not in the tray list while it
            // goes back.
            m_lSelectedModels.pop_back();
            if (ModelItem* m = last.Get())
                m->Reset();
        }
    }
    UpdateSlotTint();
    SetTimerStat(false);
}

void GamePageUI::TimeOutOfGame() {
    if (!CanResurrection())
        return;
    Component* page = ShowDialog("Prefabs/LoseOfTimeOutTipPage", false);
    if (auto* dialog = dynamic_cast<IAddTimeDialog*>(page))
        dialog->SetCallBack(engine::Bind<&GamePageUI::AddTimeCallBack>(this));
    if (page)
        GameplayHooks::Get().showPage(page);
}

void GamePageUI::AddTimeCallBack(float seconds) {
    m_iResurrectionCount += 1;
    // Adds to what was left, which is zero or just below when the time ran out. The loop paused by
    // CheckGameTime then goes on.
    m_fGameTime += seconds;
    m_oUpdateTime.Play();
}

void GamePageUI::GameCompleted() {
    // Stops the countdown for good, so the level cannot time out during the celebration.
    m_oUpdateTime.Kill();
    SetSelectAnimalCount(1);
    // One star for each full 30 s left: 95 s give three, 29 s none. Worked out now, because the
    // sequence below runs m_fGameTime down to zero.
    int n = static_cast<int>(m_fGameTime / 30.0f);
    Ref<GamePageUI> self(this);
    auto seq = tw::NewSequence();
    seq.Append(tw::To([self] { return self ? self->m_fGameTime : 0.0f; },
                      [self](float v) {
                          GamePageUI* p = self.Get();
                          if (!p)
                              return;
                          p->m_fGameTime = v;
                          SetText(p->m_oTimeCountText, FormatTime(v));
                      },
                      0, 0.6f + static_cast<float>(n) * 0.1f));
    seq.AppendInterval(0.6f);
    Text* timeText = m_oTimeCountText.Get();
    GameObject* star = m_oStarImage.Get();
    Vec3 P = (timeText ? timeText->transform()->position() : Vec3(0)) - Vec3(1, 0, 1);
    Vec3 S = star ? star->transform()->position() : Vec3(0);
    // Signed, so the path works with the star on either side. With P.x = 0 and S.x = 10 the copies
    // start at x = 2 and pass 4, 6, 8 and 9 on the way to 10.
    float u = S.x - P.x;
    float m = ((S + P) * 0.5f).z;
    std::vector<Vec3> path = {{P.x + 0.4f * u, 0, m - 0.1f},
                              {P.x + 0.6f * u, 0, m - 0.12f},
                              {P.x + 0.8f * u, 0, m - 0.1f},
                              {P.x + 0.9f * u, 0, m - 0.08f},
                              {P.x + u, 0, S.z}};
    auto copies = std::make_shared<std::vector<Ref<GameObject>>>();
    for (int i = 0; i < n && star; ++i) {
        GameObject* copy = Instantiate(star, transform());
        // Hidden until its own flight starts, or the waiting copies would sit in a pile at the
        // starting point.
        copy->SetActive(false);
        copy->transform()->SetPosition({P.x + 0.2f * u, 0, m - 0.05f});
        copies->emplace_back(copy);
        Ref<GameObject> rc(copy);
        seq.Insert(
            0.2f + static_cast<float>(i) * 0.1f,
            tw::Path(copy->transform(), path, 0.5f, tw::PathType::Linear, tw::PathMode::Full3D, 10)
                .SetEase(tw::Ease::Linear)
                .OnStart([rc] {
                    if (GameObject* go = rc.Get())
                        go->SetActive(true);
                })
                .OnComplete([self] {
                    GamePageUI* p = self.Get();
                    if (!p)
                        return;
                    SetText(p->m_oStarNumberText, std::to_string(p->SetTotalNumber()));
                }));
    }
    seq.OnComplete([self, copies] {
        for (auto& c : *copies)
            if (GameObject* go = c.Get())
                engine::Destroy(go);
        GamePageUI* p = self.Get();
        if (!p)
            return;
        p->SetSelectAnimalCount(-1);
        // Whichever sequence ends last, this one or a payout from Combine, finds the count at zero
        // and opens the page.
        if (p->IsComplete())
            p->ShowCompletePage();
    });
    seq.SetTarget(gameObject());
}

void GamePageUI::ShowCompletePage() {
    // Guards the rewards below, which must be booked once per level.
    if (m_bCompleteShown)
        return;
    m_bCompleteShown = true;
    LocalGameData& record = LocalGameData::Instance();
    record.UpdateTask(LEVEL_TYPE, 1, true);
    Component* page = ShowDialog("Prefabs/SpecialAwardTipPage", false);
    // Booked whether or not the award page could be loaded, so the player's stars do not depend on
    // the dialog.
    record.UpdateItemData(STAR_TYPE, m_iTotalNumber);
    if (auto* award = dynamic_cast<IStarNumberPage*>(page)) {
        award->SetLevelStars(m_iTotalNumber);
        // A quarter of the level's stars, rounded down: 11 give 2.
        award->SetStarNumber(m_iTotalNumber / 4);
    }
    if (page)
        GameplayHooks::Get().showPage(page);
    GameplayHooks::Get().submitTask("level");
    GameplayHooks::Get().report("level", "success level-" + std::to_string(record.m_iGameLevel));
}

void GamePageUI::Reflect(FieldVisitor& v) {
    // The base class visits its fields first. Play state such as the tray, the combo and the
    // rescue count is not visited.
    UIView::Reflect(v);
    v.Visit("SelectLists", SelectLists);
    v.Visit("m_oBottomWidget", m_oBottomWidget);
    v.Visit("m_oStarImage", m_oStarImage);
    v.Visit("m_oStarNumberText", m_oStarNumberText);
    v.Visit("m_oLevelText", m_oLevelText);
    v.Visit("m_oCombineParticle", m_oCombineParticle);
    v.Visit("m_oCompleteParticle", m_oCompleteParticle);
    v.Visit("m_oMultipleCountText", m_oMultipleCountText);
    v.Visit("m_oTimerSlider", m_oTimerSlider);
    v.Visit("m_fMultipleCountTimer", m_fMultipleCountTimer);
    v.Visit("m_oTimeCountText", m_oTimeCountText);
    v.Visit("m_OTimeFreeze", m_OTimeFreeze);
    v.Visit("pasueButton", pasueButton);
    v.Visit("m_bWarnFreeSlots", m_bWarnFreeSlots);
    v.Visit("m_oWarnColor", m_oWarnColor);
    v.Visit("m_bPauseWhenUnfocused", m_bPauseWhenUnfocused);
}

}  // namespace game
