/*
 * Drives pages, the loading overlay, toasts and audio through their public calls and checks what a
 * player would see or hear. The manager tracks a main page, a current page and a bounded stack,
 * and Pop and Back choose the page to return to from these. Pages can be destroyed along the way,
 * so the tests follow them through engine::Ref, which reads null afterwards. The overlay, the
 * toast and the audio manager are reached through static calls, and fades and taps take effect
 * only as the world's frames run.
 */
#include "ShellFixture.h"
#include "app/shell/AudioManager.h"
#include "app/shell/ResourcesViewLocator.h"
#include "app/shell/UIView.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "framework/async/Exceptions.h"

using namespace game;

namespace {

class Pages : public shell_test::ShellFixture {
protected:
    // Each call makes a new instance, even for the same path, and it starts hidden.
    UIView* Page(const char* path = "Prefabs/HomePage") {
        return ApplicationContext::Instance().GetUIView(path, Canvas());
    }
};

TEST_F(Pages, CurrentViewMainViewAndPop) {
    UIManager& m = Manager();
    UIView* main = Page();
    m.SetMainView(main);
    m.SetCurrentView(main);
    EXPECT_TRUE(main->Visibility());
    // Setting the current page again hides and re-shows it.
    ASSERT_TRUE(main->GetCanvasGroup());
    m.SetCurrentView(main);
    EXPECT_TRUE(main->Visibility());

    // Empty stack and the main page current: the main page comes back, alive.
    EXPECT_EQ(m.Pop(), main);
    EXPECT_EQ(m.CurrentView(), main);
    ASSERT_TRUE(engine::Ref<UIView>(main).Get());

    // A game page on top: Pop destroys it and returns the main page (not yet shown).
    UIView* game = Page();
    // Taken while the page is alive: after Pop the raw pointer must not be used, but the Ref can
    // still be asked.
    engine::Ref<UIView> gameRef(game);
    m.SetCurrentView(game);
    // Making another page current hides the previous one without destroying it.
    EXPECT_FALSE(main->Visibility());
    UIView* back = m.Pop();
    EXPECT_EQ(back, main);
    EXPECT_FALSE(gameRef.Get());
    EXPECT_FALSE(main->Visibility());
    // Pop only returns the page, so showing it is the caller's part.
    back->Show(false);
    EXPECT_TRUE(main->Visibility());
}

TEST_F(Pages, StackRulesAndErrors) {
    UIManager& m = Manager();
    // The stack is still empty, so even index 0 is out of range.
    EXPECT_THROW(m.Get(0), std::out_of_range);
    EXPECT_THROW(m.RemoveAt(-1), std::out_of_range);
    try {
        m.Add(nullptr);
        FAIL();
    } catch (const async::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "view");
    }
    EXPECT_THROW(m.Remove(nullptr), async::ArgumentNullException);

    UIView* dialog = Page();
    dialog->SetViewType(ViewType::DIALOG);
    m.Push(dialog);
    EXPECT_EQ(m.Count(), 0);  // only full pages are stacked
    // With room for two, pushing a, a, b, c leaves b and c: the repeated a adds nothing, and c
    // pushes a out at the bottom. Index 0 is the oldest page.
    m.SetMaxCount(2);
    UIView* a = Page();
    UIView* b = Page();
    UIView* c = Page();
    m.Push(a);
    m.Push(a);
    EXPECT_EQ(m.Count(), 1);
    m.Push(b);
    m.Push(c);
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Get(0), b);  // the oldest went
    EXPECT_EQ(m.IndexOf(c), 1);
    // Being stacked does not make a page visible: both b and c are on the stack, but only c has
    // been shown.
    c->Show(false);
    EXPECT_EQ(m.VisibleCount(), 1);
    // Pop takes the top of the stack.
    EXPECT_EQ(m.Pop(), c);
    EXPECT_EQ(m.Count(), 1);
}

TEST_F(Pages, PopupMaskClosesByItsCloseAction) {
    struct Case {
        ViewType type;
        CloseAction action;
        bool alive, visible;
    } cases[] = {
        {ViewType::POPUP, CloseAction::HIDE, true, false},
        {ViewType::POPUP, CloseAction::DESTROY, false, false},
        {ViewType::DIALOG, CloseAction::DESTROY, true,
         true},  // a dialog's mask only blocks touches
    };
    for (const auto& c : cases) {
        UIView* page = Page("Prefabs/Loading/LoadingPage");
        // Type, close action and colour are all set before Show, after which the mask has to be
        // there with the alpha of 0.5 given here.
        page->SetViewType(c.type);
        page->CloseAction = c.action;
        page->BgColor = engine::Color{0, 0, 0, 0.5f};
        // A small page: its mask still covers the whole canvas.
        page->GetRectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        page->GetRectTransform()->SetSizeDelta({200, 200});
        page->Show(false);
        engine::Transform* mask = page->transform()->Find(UIView::kMaskName);
        ASSERT_TRUE(mask);
        // As the first child the mask lies behind the page's own content, so it does not cover the
        // buttons.
        EXPECT_EQ(mask->GetSiblingIndex(), 0);
        EXPECT_EQ(mask->gameObject()->GetComponent<engine::Image>()->color().a, 0.5f);
        world.RunFrames(1);
        // The tap may destroy the page, so from here on it is reached only through this Ref.
        engine::Ref<UIView> ref(page);
        // Tap the mask near the screen's corner, away from the page's content.
        engine::Input::PushTap({20, 20});
        // The tap is only queued until frames run.
        world.RunFrames(3);
        EXPECT_EQ(static_cast<bool>(ref.Get()), c.alive);
        if (UIView* still = ref.Get()) {
            EXPECT_EQ(still->Visibility(), c.visible);
            if (!c.visible) {
                // Hiding takes the mask away too, so a hidden popup leaves nothing behind that
                // could catch touches.
                EXPECT_EQ(still->transform()->Find(UIView::kMaskName), nullptr);
            }
            // Pages that survived are removed here, so that the next case starts without them on
            // the canvas.
            still->Destroy();
        }
    }
    // A full page has no mask and hiding it looks for none.
    UIView* full = Page();
    full->Show(false);
    EXPECT_EQ(full->transform()->Find(UIView::kMaskName), nullptr);
    full->Hide(false);
    EXPECT_FALSE(full->Visibility());
}

TEST_F(Pages, DestroyedPagesReadEmpty) {
    UIView* page = Page();
    engine::Ref<UIView> ref(page);
    page->SetAlpha(0.25f);
    EXPECT_EQ(page->Alpha(), 0.25f);
    page->SetInteractable(false);
    EXPECT_FALSE(page->Interactable());
    page->Destroy();
    EXPECT_FALSE(ref.Get());
}

// A page with the base behaviour only.
class PlainPage : public UIView {
    TC_COMPONENT(PlainPage)
};

TEST_F(Pages, BackOnTheCurrentPageReturnsToTheMainPage) {
    UIManager& m = Manager();
    UIView* main = Page();
    m.SetMainView(main);
    m.SetCurrentView(main);
    // Built from a bare object and not a prefab, so that no derived page changes what Back does.
    UIView* game = engine::GameObject::CreateUI("Plain", Canvas())->AddComponent<PlainPage>();
    engine::Ref<UIView> gameRef(game);
    m.SetCurrentView(game);
    // Unlike Pop, Back finishes the whole change: the page is destroyed and the main page is both
    // current and visible.
    game->Back();
    EXPECT_FALSE(gameRef.Get());
    EXPECT_EQ(m.CurrentView(), main);
    EXPECT_TRUE(main->Visibility());
}

TEST_F(Pages, LoadingOverlayCounts) {
    Canvas();
    LoadingHelper::Show();
    ASSERT_TRUE(LoadingHelper::View());
    EXPECT_EQ(LoadingHelper::View()->transform()->parent(), Canvas());
    // The last sibling is drawn on top, so the overlay covers every other page on the canvas.
    EXPECT_EQ(LoadingHelper::View()->transform()->GetSiblingIndex(), Canvas()->childCount() - 1);
    LoadingHelper::Show();
    LoadingHelper::Hide();
    // Two Shows and one Hide leave one request open, so the overlay stays until the second Hide.
    EXPECT_TRUE(LoadingHelper::Visible());
    LoadingHelper::Hide();
    EXPECT_FALSE(LoadingHelper::Visible());
    // A surplus Hide drives the count below zero; the next Show shows it again.
    LoadingHelper::Hide();
    EXPECT_EQ(LoadingHelper::Count(), -1);
    LoadingHelper::Show();
    // Three Shows and three Hides have been called by now, yet the overlay is visible, so
    // visibility does not follow from a count above zero.
    EXPECT_TRUE(LoadingHelper::Visible());
    LoadingHelper::Show();
    // Hides at once, however many Shows are still open.
    LoadingHelper::HideForce();
    EXPECT_FALSE(LoadingHelper::Visible());
    // The native bridge reaches it through its hooks.
    game::native::NativeUiHooks::Instance().ShowLoading();
    EXPECT_TRUE(LoadingHelper::Visible());
    game::native::NativeUiHooks::Instance().HideLoadingForce();
    EXPECT_FALSE(LoadingHelper::Visible());
}

TEST_F(Pages, ToastsCutLongTextAndRestartTheirFade) {
    // One character over the limit of 300, so it is cut and gets three dots. The text of exactly
    // 300 below stays whole.
    std::string text(301, 'a');
    Toast::Show(text);
    ToastUI* w = Toast::Instance.Get();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->message);
    EXPECT_EQ(w->message->text(), std::string(300, 'a') + "...");
    Toast::Show(std::string(300, 'b'));
    EXPECT_EQ(w->message->text(), std::string(300, 'b'));
    // Characters, not bytes.
    std::string wide;
    for (int i = 0; i < 301; ++i) wide += "字";
    Toast::Show(wide);
    // The character takes 3 bytes in UTF-8, so 300 of them and the three dots make 903 bytes.
    // Cutting by bytes would give a shorter text and could split a character.
    EXPECT_EQ(w->message->text().size(), 300u * 3 + 3);

    Toast::Show("hello", 1.0f, ToastColor::Red, ToastPosition::TopCenter);
    // The named colour picks an entry from the widget's own table, while the overload further down
    // takes a colour directly.
    EXPECT_EQ(w->background->color(), w->colors[1]);
    EXPECT_EQ(w->content->childAlignment, engine::TextAnchor::UpperCenter);
    EXPECT_EQ(w->CurrentAlpha(), 0.0f);
    world.Advance(0.5);  // one frame's wait, then a 0.3 s fade in
    EXPECT_EQ(w->CurrentAlpha(), 1.0f);
    // The second toast starts again from alpha 0.
    Toast::Show("again", engine::Color{0, 0, 1, 1});
    // The first toast was fully visible, so a 0 here shows that its fade was dropped and not
    // continued.
    EXPECT_EQ(w->CurrentAlpha(), 0.0f);
    EXPECT_EQ(w->background->color(), (engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(w->content->childAlignment, engine::TextAnchor::LowerCenter);
    world.Advance(0.4);
    EXPECT_EQ(w->CurrentAlpha(), 1.0f);
    // By now 2.8 s have passed since the second toast was shown, enough for its fade in, its stay
    // and its fade out.
    world.Advance(2.0 + 0.4);
    EXPECT_EQ(w->CurrentAlpha(), 0.0f);
    // The native toast hook shows it too.
    game::native::NativeUiHooks::Instance().Toast("native", engine::Color{1, 0, 0, 1},
                                                  game::native::ToastPlace::MiddleCenter);
    // The same widget pointer has served since the first toast: a new toast replaces the text and
    // does not add a second widget.
    EXPECT_EQ(w->message->text(), "native");
    EXPECT_EQ(w->content->childAlignment, engine::TextAnchor::MiddleCenter);
}

TEST_F(Pages, AudioSwitchesAndRestarts) {
    game::app::InstantiateStartScene();  // the audio manager and its two players (and the app)
    AudioManager* audio = AudioManager::Instance();
    ASSERT_TRUE(audio);
    auto* bg = audio->BgAudio();
    auto* action = audio->ActionAudio();
    ASSERT_TRUE(bg && action);
    EXPECT_TRUE(bg->loop());

    LocalGameData& record = LocalGameData::Instance();
    record.m_bBgMusicSwitch = false;
    // Stopped by hand first, so that any playing seen afterwards must come from the control call.
    bg->Stop();
    AudioManager::BgMusicControl(1, AudioManager::BackgroundAudio);
    EXPECT_FALSE(bg->isPlaying());
    record.m_bBgMusicSwitch = true;
    // The first argument is the command: 1 plays and 0 stops. The switch in the record is read at
    // each call, so turning it on needs no other step.
    AudioManager::BgMusicControl(1, AudioManager::BackgroundAudio);
    EXPECT_TRUE(bg->isPlaying());
    AudioManager::BgMusicControl(0, AudioManager::BackgroundAudio);
    EXPECT_FALSE(bg->isPlaying());

    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_EQ(action->clip()->path(), "Audio/按钮点击音效");
    record.m_bActionMusicSwitch = false;
    AudioManager::ActionMusicControl(1, AudioManager::ModelClickAudio);
    // With the switch off both the play and the stop request are ignored, so the earlier click
    // sound keeps its clip and plays on.
    AudioManager::ActionMusicControl(0, AudioManager::ModelClickAudio);
    EXPECT_TRUE(action->isPlaying());  // not stopped by the switch
    EXPECT_EQ(action->clip()->path(), "Audio/按钮点击音效");
    record.m_bActionMusicSwitch = true;
    // The button sound may already be counted, so only the growth is checked: two plays of a new
    // sound add one entry.
    size_t loaded = audio->LoadedCount();
    AudioManager::ActionMusicControl(1, AudioManager::ModelClickAudio);
    AudioManager::ActionMusicControl(1, AudioManager::ModelClickAudio);
    EXPECT_EQ(action->clip()->path(), "Audio/物件点击整理音效");
    EXPECT_EQ(audio->LoadedCount(), loaded + 1);  // loaded once
    audio->LoadAudio("Audio/nothing");
    AudioManager::ActionMusicControl(1, "Audio/nothing");  // silence, no failure
    // A missing sound clears the clip instead of leaving the previous one, which would otherwise
    // be heard in its place.
    EXPECT_EQ(action->clip(), nullptr);
}

}  // namespace
