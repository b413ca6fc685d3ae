/*
 * Runs the chain of pages after a won level: the special award, which can multiply the amount for
 * a watched video, the new-items page at levels divisible by ten, and the win page. Two numbers
 * travel along through IStarNumberPage: the level's stars, kept in ChainLevelStars, and the award
 * amount. The first two pages only carry the amount; WinTipPageUI::SetStarNumber is what writes it
 * to the record as gold. The win page also writes the level update when it awakes, so the pages
 * before it work with the level just won.
 */
#include "ui/pages/levelend/WinFlowPages.h"

#include <cmath>
#include <random>
#include <string>

#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/ResourcesViewLocator.h"
#include "app/shell/ToastUI.h"
#include "config/ScriptableLoad.h"
#include "config/TextFormat.h"
#include "config/TextKeys.h"
#include "data/LocalGameData.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"
#include "engine/input/touch/Selectable.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "gameplay/ModelItem.h"
#include "native/AppNative.h"
#include "native/NativeRecords.h"
#include "ui/pages/levelend/LevelEndReports.h"

namespace game {

namespace tw = engine::tweening;

// Held while a landing coin reads the total, adds its worth and writes it back.
std::recursive_mutex SpecialAwardTipPageUI::_StarLock;

namespace {

// The stars of the level being paid out, for the pages of the chain that show them.
int& ChainLevelStars() {
    // -1 means that no stars have been set, and the label stays hidden. The value belongs to the
    // program, not to a page, so it lasts until the next SetLevelStars.
    static int stars = -1;
    return stars;
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& s) {
    if (engine::Text* t = text.Get())
        t->SetText(s);
}

float Uniform(float lo, float hi) {
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_real_distribution<float>(lo, hi)(random);
}

void ShowLevelStars(const engine::Ref<engine::Text>& text, int stars) {
    if (engine::Text* t = text.Get()) {
        // A negative count hides the label; a count of 0 is shown as "0".
        t->SetText(std::to_string(std::max(stars, 0)));
        t->gameObject()->SetActive(stars >= 0);
    }
}

}  // namespace

// ---------------------------------------------------------------- special award

void SpecialAwardTipPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("m_oGiveUpButton", m_oGiveUpButton);
    v.Visit("m_oAdsButton", m_oAdsButton);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oGiveUpButtonText", m_oGiveUpButtonText);
    v.Visit("m_oAdsButtonsText", m_oAdsButtonsText);
    v.Visit("m_oStarText", m_oStarText);
    v.Visit("m_oMultipleText", m_oMultipleText);
    v.Visit("m_oCursor", m_oCursor);
    v.Visit("m_oGoldImage", m_oGoldImage);
    v.Visit("m_oLevelStarText", m_oLevelStarText);
}

void SpecialAwardTipPageUI::Awake() {
    LevelEndPage::Awake();
    SetCaption(m_oTitleText, TextKey::Extra_Reward);
    SetCaption(m_oGiveUpButtonText, TextKey::Give_Up);
    SetCaption(m_oAdsButtonsText, TextKey::Watch_Ad);
    Bind(exitButton, &SpecialAwardTipPageUI::ClickExitButton);
    Bind(m_oGiveUpButton, &SpecialAwardTipPageUI::ClickGiveUpButton);
    Bind(m_oAdsButton, &SpecialAwardTipPageUI::ClickAdsButton);
    // The stars and the amount may have been set before the page awoke, so both labels are filled
    // from the stored values here.
    ShowLevelStars(m_oLevelStarText, ChainLevelStars());
    SetText(m_oStarText, std::to_string(m_iStarNumber));
    if (engine::RectTransform* cursor = m_oCursor.Get()) {
        cursor->SetLocalPosition({0, -32, 0});
        // One loop runs from 0 to 230, across to -230 and back to 0 in 1.2 seconds. It ends where
        // it starts, so the restart shows no jump, and the multiplier text follows the cursor on
        // each update.
        m_oAnimal = tw::PathLocal(cursor, {{230, -32, 0}, {-230, -32, 0}, {0, -32, 0}}, 1.2f,
                                  tw::PathType::Linear, tw::PathMode::Full3D, 10)
                        .SetEase(tw::Ease::Linear)
                        .SetLoops(-1, tw::LoopType::Restart)
                        .SetTarget(gameObject())
                        .OnUpdate(engine::Bind(this, [](SpecialAwardTipPageUI& page) {
                            page.RefreshMultipleText(page.GetMultiplyging());
                        }));
    }
    RefreshMultipleText(GetMultiplyging());
}

void SpecialAwardTipPageUI::OnDestroy() {
    // The cursor's loop repeats without end and its update calls into this page, so it has to be
    // killed with it.
    m_oAnimal.Kill();
    LevelEndPage::OnDestroy();
}

// Changes the page's total and its label only; no gold is written to the record here.
void SpecialAwardTipPageUI::SetStarNumber(int number) {
    m_iStarNumber = number;
    SetText(m_oStarText, std::to_string(number));
}

void SpecialAwardTipPageUI::SetLevelStars(int stars) {
    ChainLevelStars() = stars;
    ShowLevelStars(m_oLevelStarText, stars);
}

// The bands are symmetric about the centre, and each upper limit belongs to the next band. At x =
// -60 the distance is 60, past 53 but under 131, which gives 4; from 199 out to the turning point
// at 230 it gives 2.
int SpecialAwardTipPageUI::MultiplierAt(float x) {
    float a = std::fabs(x);
    if (a < 53)
        return 5;
    if (a < 131)
        return 4;
    if (a < 199)
        return 3;
    return 2;
}

int SpecialAwardTipPageUI::GetMultiplyging() const {
    // Without a cursor the position counts as 0, which is the centre band and a multiplier of 5.
    engine::RectTransform* cursor = m_oCursor.Get();
    return MultiplierAt(cursor ? cursor->localPosition().x : 0.0f);
}

void SpecialAwardTipPageUI::RefreshMultipleText(int multiple) {
    SetText(m_oMultipleText, FormatText("X{0} ", {std::to_string(multiple)}) +
                                 ScriptableLoad::GetLangueData(TextKey::Watch_Ad));
}

void SpecialAwardTipPageUI::JumpToNextPage(int number) {
    int level = LocalGameData::Instance().m_iGameLevel;
    // Level 20 leads to the new items and level 21 straight to the win page. Level 100 is the
    // last, so it skips the new items although it divides by ten.
    bool newItems = level % 10 == 0 && level < kLastLevel;
    UIView* page =
        ApplicationContext::Instance().GetUIView(newItems ? kNewItemsPage : kWinPage, nullptr);
    if (!page) {
        engine::log::Error("no page at {}", newItems ? kNewItemsPage : kWinPage);
        return;
    }
    // The numbers are handed over before Show, so the page appears with its values already in
    // place.
    if (auto* next = dynamic_cast<IStarNumberPage*>(page)) {
        next->SetLevelStars(ChainLevelStars());
        next->SetStarNumber(number);
    }
    page->Show();
}

// Splits an amount into coins whose worths add up to exactly that amount, the last one taking the
// remainder. If a coin were worth 10, an amount of 25 would give 10, 10 and 5. Zero or less gives
// no coins.
std::vector<int> SpecialAwardTipPageUI::CoinWorths(int number) {
    std::vector<int> worths;
    for (int i = 0; i < number; i += kCoinWorth)
        worths.push_back(i + kCoinWorth >= number ? number - i : kCoinWorth);
    return worths;
}

void SpecialAwardTipPageUI::AddGold(int number) {
    // Shared, because the sequence completes long after this method has returned and still needs
    // the list.
    auto removals = std::make_shared<std::vector<engine::Ref<engine::GameObject>>>();
    tw::Sequence sequence = tw::NewSequence();
    // The interval gives the sequence a minimum length, so its completion runs and the chain goes
    // on even when no coin is created.
    sequence.AppendInterval(kCoinFlightSeconds);
    engine::GameObject* gold = m_oGoldImage.Get();
    engine::Button* ads = m_oAdsButton.Get();
    engine::Ref<SpecialAwardTipPageUI> self(this);
    if (gold) {
        // Coins fly from the video button to the gold image; without the button they start at the
        // gold image itself.
        engine::Vec3 start = ads ? ads->transform()->position() : gold->transform()->position();
        engine::Vec3 target = gold->transform()->position();
        for (int worth : CoinWorths(number)) {
            engine::GameObject* coin = engine::Instantiate(gold, transform());
            coin->transform()->SetPosition(start);
            removals->emplace_back(coin);
            engine::Vec3 scatter = start + engine::Vec3(Uniform(-1.2f, 1.2f), 0, -Uniform(0, 1.2f));
            tw::Tween flight = tw::Path(coin->transform(), {scatter, target}, 1.8f,
                                        tw::PathType::Linear, tw::PathMode::Full3D, 10)
                                   .SetEase(tw::Ease::InQuint)
                                   .OnComplete([self, worth] {
                                       // The total rises coin by coin as each one lands, so the
                                       // label counts up during the flight.
                                       SpecialAwardTipPageUI* page = self.Get();
                                       if (!page)
                                           return;
                                       std::lock_guard lock(_StarLock);
                                       page->SetStarNumber(page->m_iStarNumber + worth);
                                   });
            // Starts are spread over 0.3 seconds, so with a flight of 1.8 seconds the last coin
            // lands by 2.1 seconds at the latest.
            sequence.Insert(Uniform(0, 0.3f), flight);
        }
    }
    sequence.SetTarget(gameObject()).OnComplete([self, removals] {
        // Coins are cleared first, whether or not the page still exists.
        for (auto& coin : *removals)
            if (engine::GameObject* go = coin.Get())
                engine::DestroyImmediate(go);
        SpecialAwardTipPageUI* page = self.Get();
        if (!page)
            return;
        // The total is copied before Destroy. JumpToNextPage needs only this number and no page,
        // so it can run once this one is gone.
        int total = page->m_iStarNumber;
        page->Destroy();
        JumpToNextPage(total);
    });
}

void SpecialAwardTipPageUI::ClickExitButton() {
    // While a video is awaited or coins are flying the page must stay, since the pending answer or
    // payout works on it.
    if (m_bIsClick)
        return;
    ClickSound();
    Destroy();
}

void SpecialAwardTipPageUI::ClickGiveUpButton() {
    if (m_bIsClick)
        return;
    ClickSound();
    // Copied first, because the page's own field must not be read after Destroy.
    int number = m_iStarNumber;
    Destroy();
    JumpToNextPage(number);
}

void SpecialAwardTipPageUI::ClickAdsButton() {
    if (m_bIsClick)
        return;
    // Blocks all three buttons from here on. A failed video or the timeout clears it; after a
    // completed video it stays set until the coins have landed and the page goes.
    m_bIsClick = true;
    ClickSound();
    // No answer in time: the chain goes on with the base amount, and this page is done. An
    // answer that comes later finds the page gone and pays nothing.
    StartFallback(kVideoFallbackSeconds, [](LevelEndPage* p) {
        auto* page = static_cast<SpecialAwardTipPageUI*>(p);
        page->m_bIsClick = false;
        int number = page->m_iStarNumber;
        page->Destroy();
        JumpToNextPage(number);
    });
    // The cursor is stopped before its position is read, so the multiplier shown is the one
    // captured for the payout.
    m_oAnimal.Kill();
    m_oAnimal = {};
    int multiple = GetMultiplyging();
    RefreshMultipleText(multiple);
    LevelEndReports::Report("ad_double", "start");
    engine::Ref<SpecialAwardTipPageUI> self(this);
    native::AppNative::getInstance().showRewardVideo(
        AppManager::PushADSCallBack([self, multiple](const native::VideoResult& result) {
            if (SpecialAwardTipPageUI* page = self.Get(); page && page->Alive())
                page->OnVideoResult(result, multiple);
        }));
}

void SpecialAwardTipPageUI::OnVideoResult(const native::VideoResult& result, int multiple) {
    // The timer has to stop before anything else, or it would destroy the page in the middle of
    // the coin flight.
    StopFallback();
    if (result.isVideoComplete()) {
        LevelEndReports::Report("ad_double", "success");
        // The page already holds the base amount, so only the extra flies in: 30 at X4 adds 90 and
        // ends at 120.
        AddGold(m_iStarNumber * (multiple - 1));
    } else {
        LevelEndReports::Report("ad_double", "fail");
        // The buttons work again, but the cursor stays where it stopped, so another try offers the
        // same multiplier.
        m_bIsClick = false;
    }
}

// ---------------------------------------------------------------- new items

void UnlockNewAssetsPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oClaimButtonText", m_oClaimButtonText);
    v.Visit("exitButton", exitButton);
    v.Visit("returnButton", returnButton);
    v.Visit("m_oSlotListContainer", m_oSlotListContainer);
    v.Visit("m_fModelScale", m_fModelScale);
}

// Each step of ten levels moves the block on by 6 rows: level 10 starts at row 20 and level 20 at
// row 26. The division drops the remainder.
std::vector<int> UnlockNewAssetsPageUI::NewItemRows(int level) {
    std::vector<int> rows;
    for (int i = 0; i < kSlotCount; ++i) rows.push_back(14 + 6 * (level / 10) + i);
    return rows;
}

void UnlockNewAssetsPageUI::Awake() {
    LevelEndPage::Awake();
    SetCaption(m_oTitleText, TextKey::New_Items);
    SetCaption(m_oClaimButtonText, TextKey::Happy_Claim);
    // Slots are gathered in the order of the walk, without the container itself; that order
    // decides which slot gets which item.
    m_aSlotLists.clear();
    if (engine::GameObject* container = m_oSlotListContainer.Get())
        container->Walk([&](const engine::GameObject* go) {
            if (go != container)
                if (engine::RectTransform* rt = go->rectTransform())
                    m_aSlotLists.emplace_back(rt);
            return false;
        });
    Bind(exitButton, &UnlockNewAssetsPageUI::ClickClaim);
    Bind(returnButton, &UnlockNewAssetsPageUI::ClickClaim);

    const auto& models = ScriptableLoad::ModelItems().DataArray;
    auto locator = ApplicationContext::Instance().ViewLocator();
    int actorLayer = engine::Layers::NameToLayer(kModelLayerName);
    engine::Quat view(1, 0, 0, 0);
    if (AppManager* manager = AppManager::Instance())
        if (engine::Camera* ui = manager->GetUICamera())
            view = ui->transform()->rotation();
    std::vector<int> rows = NewItemRows(LocalGameData::Instance().m_iGameLevel);
    // Ends at the shorter of the two lists, and does not run at all without a view locator.
    for (size_t i = 0; i < rows.size() && i < m_aSlotLists.size() && locator; ++i) {
        size_t row = static_cast<size_t>(rows[i]);
        engine::RectTransform* slot = m_aSlotLists[i].Get();
        // A row past the end of the model table leaves its slot empty.
        if (row >= models.size() || !slot)
            continue;
        ModelItem* item = nullptr;
        // A model that fails to load is logged and skipped, so the others still appear.
        try {
            item = locator->LoadView<ModelItem>("Prefabs/Props/" + models[row].Name, slot, true);
        } catch (const std::exception& e) {
            engine::log::Error("new item {}: {}", models[row].Name, e.what());
        }
        if (!item)
            continue;
        // Shown, not played with: no falling, no picking.
        if (auto* body = item->GetComponent<engine::Rigidbody>())
            engine::DestroyImmediate(body);
        if (auto* touch = item->GetComponent<engine::touch::Selectable>())
            engine::DestroyImmediate(touch);
        item->SetCollidersEnabled(false);
        item->transform()->SetLocalPosition({0, 0, 0});
        // Set relative to the UI camera's rotation, so the models show the same side however that
        // camera is turned.
        item->transform()->SetRotation(view * engine::math::Euler(90, 0, 0));
        item->transform()->SetLocalScale({m_fModelScale, m_fModelScale, m_fModelScale});
        // If the layer is unknown, the model keeps the layers it was loaded with.
        if (actorLayer >= 0)
            item->gameObject()->SetLayerRecursively(actorLayer);
        item->IsSelected = true;
    }
}

void UnlockNewAssetsPageUI::JumpToNextPage() {
    // Uses this page's parent, so it has to run while the page still exists.
    UIView* page = ApplicationContext::Instance().GetUIView(kWinPage, Parent());
    if (!page)
        return;
    if (auto* next = dynamic_cast<IStarNumberPage*>(page)) {
        next->SetLevelStars(ChainLevelStars());
        next->SetStarNumber(m_iStarNumber);
    }
    page->Show();
}

// Close and claim both come here, so closing the page also carries the amount on. The next page is
// opened before Destroy because it takes its parent and numbers from this one.
void UnlockNewAssetsPageUI::ClickClaim() {
    ClickSound();
    JumpToNextPage();
    Destroy();
}

// ---------------------------------------------------------------- win page

void WinTipPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("ReturnButton", ReturnButton);
    v.Visit("ContinueButton", ContinueButton);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oWinText", m_oWinText);
    v.Visit("m_oReturnButtonText", m_oReturnButtonText);
    v.Visit("m_oContinueButtonText", m_oContinueButtonText);
    v.Visit("m_oStarText", m_oStarText);
    v.Visit("m_oLevelStarText", m_oLevelStarText);
}

void WinTipPageUI::Awake() {
    LevelEndPage::Awake();
    SetCaption(m_oTitleText, TextKey::Notice);
    SetCaption(m_oWinText, TextKey::Level_Complete);
    SetCaption(m_oReturnButtonText, TextKey::Home);
    SetCaption(m_oContinueButtonText, TextKey::Next);
    Bind(exitButton, &WinTipPageUI::ClickExitButton);
    Bind(ReturnButton, &WinTipPageUI::ClickReturnButton);
    Bind(ContinueButton, &WinTipPageUI::ClickContinueButton);
    ShowLevelStars(m_oLevelStarText, ChainLevelStars());
    // Done as the page awakes and not on a click, so the level is recorded whichever button closes
    // the dialog.
    LocalGameData::Instance().UpdateItemData(LEVEL_TYPE, 1);
    ShowNativeBannerAtAds();
}

// Each call writes to the record as well as the label, so it is not a plain setter: call it once
// for each award, not to refresh the text.
void WinTipPageUI::SetStarNumber(int number) {
    m_iStartNumber = number;
    SetText(m_oStarText, FormatText("+{0}", {std::to_string(number)}));
    LocalGameData::Instance().UpdateItemData(GOLD_TYPE, number);
}

void WinTipPageUI::SetLevelStars(int stars) {
    ShowLevelStars(m_oLevelStarText, stars);
}

void WinTipPageUI::ClickExitButton() {
    ClickSound();
    Destroy();
}

void WinTipPageUI::ClickReturnButton() {
    ClickSound();
    // The pop may take this dialog down along with the game page, so the page is looked up again
    // before it is destroyed.
    engine::Ref<WinTipPageUI> self(this);
    ReturnToPreviousPage();
    if (WinTipPageUI* page = self.Get())
        page->Destroy();
}

void WinTipPageUI::ClickContinueButton() {
    ClickSound();
    // This runs after Awake's update, so the level compared here is read from the record as it
    // stands after the win.
    if (LocalGameData::Instance().m_iGameLevel > kInterstitialAfterLevel)
        native::AppNative::getInstance().showInsertVideo();
    engine::Ref<WinTipPageUI> self(this);
    // The dialog closes whatever the outcome: a new game page, or a toast and the page below when
    // the levels or the energy have run out.
    StartLevelOrReturn(Parent());
    if (WinTipPageUI* page = self.Get())
        page->Destroy();
}

}  // namespace game
