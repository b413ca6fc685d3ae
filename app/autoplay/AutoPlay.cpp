/*
 * Plays the game without a person, either by choosing taps from what the scenes show or by pushing
 * back the events of a recorded run. Each turn of the run loop puts input in first, advances the
 * runtime by one step, then watches the pages and the record to tell when a level starts and ends.
 * Both modes share that watching, so their results are worked out the same way. The clock, the
 * seeds and the draw source are set before the loop starts, which is what lets a replay meet the
 * same conditions as its recording.
 */
#include "app/autoplay/AutoPlay.h"

#include "app/autoplay/MemoryProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>

#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "gameplay/GamePageUI.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/GuidePageUI.h"
#include "gameplay/ModelItem.h"
#include "gameplay/ModelPicker.h"
#include "gameplay/PropItem.h"
#include "ui/pages/home/HomePageUI.h"
#include "ui/pages/store/PageKit.h"

namespace game::autoplay {

using namespace engine;
using game::GamePageUI;
using game::GameSceneManager;
using game::LocalGameData;
using game::ModelItem;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kWaitFrame = 1.0;  // frames while waiting for energy
constexpr int kTapPause = 15;       // frames between two taps on the heap (a quick player)
// A person's pace: a tap a second, and a longer look before a tap that starts a new kind (or
// when nothing good is in sight), where a person searches the heap.
constexpr int kPersonTap = 60;
constexpr int kPersonLook = 45;
constexpr int kButtonPause = 30;  // frames after a button, for the page to answer
constexpr int kLevelEnergy = 10;
// Pages that end or interrupt a level, and the pages of the level-end chain.
const char* const kLevelEndPages[] = {
    "LoseOfFullGridTipPage",  "LoseOfTimeOutTipPage", "LoseTipPage",
    "SpecialAwardTipPage",    "UnlockNewAssetsPage",  "WinTipPage",
    "ExitCurrentLevelTipPage"};
// Pages the bot has no business on: it closes them.
const char* const kClosePages[] = {"StorePage",       "RollPage",        "TaskPage",
                                   "TreasureBoxPage", "LevelAwardPage",  "PlayerInfoPage",
                                   "FeedbackPage",    "AwardTipPage",    "BuyItemTipPage",
                                   "ExitGameTipPage", "RefusePolicyPage"};

// The callback cannot end the walk early, so callers that want the first match keep their own flag
// and ignore later roots. Without a current runtime the callback is not run.
template <class F>
void ForEachRoot(F&& fn) {
    Runtime* rt = Runtime::Current();
    if (!rt)
        return;
    for (Scene* scene : rt->LoadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            if (!root->hidden())
                fn(root);
}

// The shown node named `name` anywhere in the loaded scenes.
GameObject* FindShown(std::string_view name) {
    GameObject* found = nullptr;
    ForEachRoot([&](GameObject* root) {
        if (found)
            return;
        root->Walk([&](const GameObject* go) {
            if (go->GetName() == name && go->activeInHierarchy())
                found = const_cast<GameObject*>(go);
            return found != nullptr;
        });
    });
    return found;
}

// `path` below the shown node named by its first part ("WinTipPage/Dialog/ReturnButton").
GameObject* FindShownPath(std::string_view path) {
    // "LoseTipPage/Dialog/exitButton" splits at 11: "LoseTipPage" is searched for in the loaded
    // scenes, and "Dialog/exitButton" is resolved from that node only. A path without a slash
    // gives the named node itself.
    size_t slash = path.find('/');
    GameObject* head = FindShown(path.substr(0, slash));
    if (!head || slash == std::string_view::npos)
        return head;
    Transform* t = head->transform()->Find(path.substr(slash + 1));
    // A button that exists but is switched off counts as absent, so a chain of TapPath calls moves
    // on to its next choice.
    return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
}

// The first shown node named `name` below `root`.
GameObject* FindBelow(GameObject* root, std::string_view name) {
    GameObject* found = nullptr;
    root->Walk([&](const GameObject* go) {
        if (go->GetName() == name && go->activeInHierarchy())
            found = const_cast<GameObject*>(go);
        return found != nullptr;
    });
    return found;
}

template <class T>
T* FindActiveComponent() {
    T* found = nullptr;
    ForEachRoot([&](GameObject* root) {
        if (!found)
            found = root->GetComponentInChildren<T>();
    });
    return found;
}

// Leaves a one-pixel border out: at a width of 720, x may run from 1 up to, but not including,
// 719.
bool OnScreen(Vec2 p) {
    return p.x >= 1 && p.y >= 1 && p.x < Screen::width() - 1 && p.y < Screen::height() - 1;
}

// A screen point where a tap takes `item`, checked with the level's own picker: its centre or a
// few pixels beside it (another object may cover the centre).
std::optional<Vec2> PointTaking(ModelItem* item, game::ModelPicker* picker, Camera* cam) {
    // The centre comes first, so the offsets matter only when something else takes a tap there.
    const Vec2 offsets[] = {{0, 0}, {6, 0}, {-6, 0}, {0, 6}, {0, -6}};
    Vec3 s = cam->WorldToScreenPoint(item->transform()->position());
    for (Vec2 o : offsets) {
        Vec2 p = Vec2(s.x, s.y) + o;
        // A point under the interface is skipped before the picker is asked, even if the picker
        // would have found the item there.
        if (!OnScreen(p) || EventSystem::IsScreenPointOverInterface(p))
            continue;
        if (picker->Pick(p) == item)
            return p;
    }
    return std::nullopt;
}

// Only the total matters: the props used in a level are worked out as the drop in this sum since
// the level's start.
int PropStock(const LocalGameData& r) {
    return r.m_iShakePropCount + r.m_iMagnifyingPropCount + r.m_iTimeFreezePropCount;
}

}  // namespace

std::string FormatLevelLine(const LevelResult& r) {
    return "level " + std::to_string(r.level) + (r.won ? " win" : " lose") + " time " +
           GamePageUI::FormatTime(static_cast<float>(r.timeLeft)) + " stars " +
           std::to_string(r.stars) + " gold " + std::to_string(r.gold) + " energy " +
           std::to_string(r.energy) + " props " + std::to_string(r.props) + " rescues " +
           std::to_string(r.rescues);
}

// Everything one run holds. Decide produces input through Emit, a replay feeds Push directly, and
// Watch and Finish turn what happens into results for both.
struct AutoPlay::State {
    Runtime& runtime;
    Options options;
    RunFile run;
    bool replaying = false;
    int64_t frame = 0;
    // Stays in force until the next Step event, so a run file needs an event only where the step
    // changes.
    double step = kFrame;
    size_t nextEvent = 0;
    // Two generators, because a replay never calls Decide: if the bot's misplays drew from the
    // same sequence as the game's draws, the draws of a replay would shift away from those of the
    // recording.
    std::mt19937 drawRandom;
    std::mt19937 botRandom;
    // unique_ptr skips its deleter when it holds null, so fclose gets only a file that was opened.
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, CloseFile> memoryLog;
    bool memoryDue = false;
    bool allCleared = false;  // nothing left to play: the run ends

    // ---- the level being watched
    Ref<GamePageUI> page;
    bool inLevel = false;
    LevelResult current;
    int propStockAtStart = 0;
    // Once a win is seen, the time, stars and rescues of the level stay as they were on that
    // frame.
    bool sawResult = false;
    int lastResurrections = 0;
    std::vector<LevelResult> results;

    // ---- the bot
    int pause = 0;
    bool waitingForEnergy = false;
    bool froze = false;
    // Pages where a video was asked for: a second visit takes the other way.
    std::vector<Ref<GameObject>> videoAsked;

    State(Runtime& rt, Options o) : runtime(rt), options(std::move(o)) {}

    // ---- input: every event goes through here, so a run file holds all of them
    void Push(const InputEvent& e) {
        switch (e.kind) {
            case InputEvent::Tap:
                Input::PushTap(e.point);
                break;
            case InputEvent::Key:
                Input::PushKey(e.key, true);
                Input::PushKey(e.key, false);
                break;
            case InputEvent::Step:
                step = e.seconds;
                break;
        }
    }
    void Emit(InputEvent e) {
        // The stamp is the number of frames already run, as Decide comes before the frame and the
        // counter rises after it. A replay compares the same counter at the same point of its
        // loop, so the event lands before the same frame.
        e.frame = frame;
        Push(e);
        // Kept only for a run file: a long run without one holds no growing list.
        if (!options.recordFile.empty())
            run.events.push_back(e);
    }
    void Tap(Vec2 p, int wait) {
        Emit({.kind = InputEvent::Tap, .point = p});
        pause = wait;
    }
    // False means that nothing was sent and the pause is unchanged, so the caller can try another
    // button in the same frame. Nodes without a Button component are tapped too; only a Button
    // that is not interactable is refused.
    bool TapNode(GameObject* go, int wait = kButtonPause) {
        if (!go || !go->rectTransform())
            return false;
        if (auto* b = go->GetComponent<Button>(); b && !b->interactable())
            return false;
        // The layout is brought up to date before the centre is read, or a page changed since the
        // last layout could be tapped where its button used to be.
        UISystem::UpdateLayout();
        Vec2 p = UISystem::ScreenCenter(go);
        if (!OnScreen(p))
            return false;
        Tap(p, wait);
        return true;
    }
    bool TapPath(std::string_view path, int wait = kButtonPause) {
        return TapNode(FindShownPath(path), wait);
    }
    // The video button of the shown page `pageName`, once per page.
    bool TapVideo(const char* pageName, std::string_view path) {
        GameObject* page = FindShown(pageName);
        if (!options.videos || !page)
            return false;
        // Pages that no longer exist are dropped here, so the list does not grow over a long run.
        std::erase_if(videoAsked, [](const Ref<GameObject>& r) { return !r.Get(); });
        for (const auto& r : videoAsked)
            if (r.Get() == page)
                return false;
        // The page is remembered only after the tap went out, so a button that could not be tapped
        // yet gets another try. Once it is remembered, this returns false for that page and Decide
        // takes the other button.
        if (!TapPath(path))
            return false;
        videoAsked.emplace_back(page);
        return true;
    }
    // Emits only on a change, so asking for the step already in force adds nothing to the run
    // file. The exact comparison works because callers pass the same constants each time.
    void SetStep(double seconds) {
        if (seconds != step)
            Emit({.kind = InputEvent::Step, .seconds = seconds});
    }

    // ---- watching: the same for the bot and a replay
    void Watch() {
        GamePageUI* gp = FindActiveComponent<GamePageUI>();
        LocalGameData& record = LocalGameData::Instance();
        // A level starts when a game page other than the watched one appears. If the old page was
        // replaced between two looks, its level is closed first, before the fields are reset for
        // the new one.
        if (gp && gp != page.Get()) {
            if (inLevel)
                Finish();
            page = Ref<GamePageUI>(gp);
            inLevel = true;
            sawResult = false;
            current = LevelResult{};
            // Read at the start, because the same counter is what the summary prints as the next
            // level.
            current.level = record.m_iGameLevel;
            propStockAtStart = PropStock(record);
            lastResurrections = 0;
            froze = false;
        }
        if (!inLevel)
            return;
        if (gp && !sawResult) {
            // The fraction is cut off and a countdown below zero reads as 0: 12.9 gives 12 and
            // -0.3 gives 0. On the frame where the win is first seen these values are still taken,
            // and then they are frozen.
            current.timeLeft = std::max(0, static_cast<int>(gp->m_fGameTime));
            current.stars = gp->m_iTotalNumber;
            current.rescues = gp->m_iResurrectionCount;
            if (GameSceneManager::m_eGameStat == game::SUCCESSED_STAT) {
                current.won = true;
                sawResult = true;
            }
        }
        // Keeps the largest drop seen, as stock may also rise before the level closes. With 5 at
        // the start, falling to 3 gives 2 used; a later rise to 4 would give 1, and the result
        // stays 2.
        current.props = std::max(current.props, propStockAtStart - PropStock(record));
        if (gp)
            return;
        // With the game page gone, the level stays open while one of these pages is shown, so the
        // gold and energy read in Finish include what those pages changed.
        for (const char* name : kLevelEndPages)
            if (FindShown(name))
                return;
        Finish();
    }
    // Closes the level in a fixed order: the result is stored and printed before the record is
    // checked, and the callback comes last, when results already holds this level. Clearing the
    // page makes the next game page seen count as a new level.
    void Finish() {
        LocalGameData& record = LocalGameData::Instance();
        current.gold = record.m_iGoldValue;
        current.energy = record.m_iEnergyValue;
        inLevel = false;
        page = {};
        results.push_back(current);
        if (options.out) {
            std::fprintf(options.out, "%s\n", FormatLevelLine(current).c_str());
            std::fflush(options.out);
        }
        CheckStoredRecord();
        // Only asks for the sample; Decide takes it once the home page is shown, and Run does not
        // end a bot run while it is still due.
        memoryDue = !options.memoryLog.empty();
        if (options.onLevel)
            options.onLevel(current);
    }

    // Goes to stderr, apart from the level lines, and lists each root that is not hidden with its
    // active direct children.
    void Trace() {
        std::string pages;
        ForEachRoot([&](GameObject* root) {
            pages += " " + root->GetName() + ":";
            for (const auto& child : root->children())
                if (child->activeInHierarchy())
                    pages += " " + child->GetName();
        });
        GameSceneManager* scene = GameSceneManager::Instance();
        std::fprintf(stderr, "autoplay frame %lld stat %d items %zu pages%s\n",
                     static_cast<long long>(frame), static_cast<int>(GameSceneManager::m_eGameStat),
                     scene ? scene->m_lModelItems.size() : 0, pages.c_str());
    }

    // One line per level in the memory log, appended so that a killed run keeps its lines. It is
    // taken on the home page after the level, when the level's scene is gone, so that what a
    // level holds while it is played does not hide what stays behind.
    void NoteMemory() {
        // Cleared before the file is opened, so a log that cannot be written does not keep Run
        // from ending.
        memoryDue = false;
        if (!memoryLog)
            memoryLog.reset(std::fopen(options.memoryLog.c_str(), "a"));
        if (!memoryLog) {
            engine::log::Error("Autoplay: cannot write the memory log {}", options.memoryLog);
            // With the path empty, Finish asks for no further samples, so the error is logged once
            // and not after each level.
            options.memoryLog.clear();
            return;
        }
        const std::string line =
            FormatMemoryLine(static_cast<int>(results.size()), current.level,
                             LocalGameData::Instance().m_iGameLevel, SampleMemory());
        std::fprintf(memoryLog.get(), "%s\n", line.c_str());
        std::fflush(memoryLog.get());
    }

    // After every level the stored record reads whole and keeps the economy's bounds; a
    // breach is logged as an error for soaks to find.
    void CheckStoredRecord() {
        // Reads the text in the settings store and not the live record, so what is checked is what
        // a restart would load.
        const std::string stored = Settings::GetString(LocalGameData::m_sSaveKey, "");
        std::string problem;
        try {
            auto r = LocalGameData::FromJsonText(stored);
            // Parsing and writing the text again has to give the same characters, so a field that
            // is lost or altered on the way shows up as a difference. The checks form one chain,
            // so only the first breach is reported.
            if (r->ToJsonText() != stored)
                problem = "it does not read whole";
            else if (r->m_iEnergyValue < 0 || r->m_iEnergyValue > LocalGameData::kMaxEnergy)
                problem = "energy out of range";
            else if (r->m_iGoldValue < 0)
                problem = "negative gold";
            else if (r->m_iShakePropCount < 0 || r->m_iMagnifyingPropCount < 0 ||
                     r->m_iTimeFreezePropCount < 0)
                problem = "a negative stock";
            else if (r->m_iGameLevel < 1 || r->m_iGameLevel > LocalGameData::kLastGameLevel + 1)
                problem = "level counter out of range";
        } catch (const std::exception& e) {
            // A text that cannot be parsed is reported like any other breach, and the run goes on.
            problem = e.what();
        }
        if (!problem.empty())
            engine::log::Error("Autoplay: the stored record after level {} is not valid: {}",
                               current.level, problem);
    }

    // ---- the bot's choices
    void Decide() {
        // A pause of 15 set by a tap before frame 100 is counted down on frames 101 to 115, so the
        // next decision falls on frame 116.
        if (pause > 0) {
            --pause;
            return;
        }
        LocalGameData& record = LocalGameData::Instance();
        if (waitingForEnergy) {
            // Energy of 10, or the page that announces it, ends the wait. The normal step is
            // restored before any button is looked for, so the taps that follow run at the usual
            // frame length.
            if (record.m_iEnergyValue < kLevelEnergy && !FindShown("RestoreEnergyTipPage"))
                return;
            waitingForEnergy = false;
            SetStep(kFrame);
        }
        if (TapPath("PolicyPage/Panel/m_oConfirmButton"))
            return;
        // Returns even when none of the buttons took a tap, so nothing behind this dialog is
        // touched and the same choices are tried again on the next frame.
        if (FindShown("LoseOfFullGridTipPage")) {
            // Gold first, as it costs no waiting; then a video when a host may show one.
            if (record.m_iGoldValue >= 500 && TapPath("LoseOfFullGridTipPage/Dialog/leftButton"))
                return;
            if (TapVideo("LoseOfFullGridTipPage", "LoseOfFullGridTipPage/Dialog/rightButton"))
                return;
            TapPath("LoseOfFullGridTipPage/Dialog/exitButton");
            return;
        }
        if (FindShown("LoseOfTimeOutTipPage")) {
            if (TapVideo("LoseOfTimeOutTipPage", "LoseOfTimeOutTipPage/Dialog/rightButton"))
                return;
            TapPath("LoseOfTimeOutTipPage/Dialog/leftButton");
            return;
        }
        // Home after a loss; a close button pushed off screen (a banner wider than the dialog)
        // leaves the retry.
        if (TapPath("LoseTipPage/Dialog/exitButton") ||
            TapPath("LoseTipPage/Dialog/m_oContinueButton"))
            return;
        if (FindShown("SpecialAwardTipPage")) {
            if (TapVideo("SpecialAwardTipPage", "SpecialAwardTipPage/Dialog/m_oAdsButton"))
                return;
            TapPath("SpecialAwardTipPage/Dialog/m_oGiveUpButton");
            return;
        }
        if (TapPath("UnlockNewAssetsPage/Dialog/returnButton"))
            return;
        if (TapPath("WinTipPage/Dialog/ReturnButton"))
            return;
        if (TapPath("ExitCurrentLevelTipPage/Dialog/continueButton"))
            return;
        if (TapPath("NoEnergyTipPage/Dialog/exitButton")) {
            // The step changes before the frame that carries the tap, so the 30 frames of pause
            // after it already last one second each.
            waitingForEnergy = true;
            SetStep(kWaitFrame);
            return;
        }
        if (TapPath("RestoreEnergyTipPage/Dialog/continueButton"))
            return;
        if (TapPath("LevelAwardReceivePage/Panel/m_oReceiveButton"))
            return;
        // Unlike the dialogs above, a page here whose exit button cannot be tapped does not end
        // the turn; the choices below still get their chance.
        for (const char* name : kClosePages)
            if (GameObject* p = FindShown(name))
                if (TapNode(FindBelow(p, "exitButton")))
                    return;

        if (GamePageUI* gp = FindActiveComponent<GamePageUI>()) {
            PlayLevel(gp);
            return;
        }
        if (GameObject* test = FindShown("TestPage")) {
            // Opened for a record with every level cleared: start a new one, then close.
            if (record.m_iGameLevel > LocalGameData::kLastGameLevel &&
                TapNode(FindBelow(test, "ResetData")))
                return;
            TapNode(FindBelow(test, "exitButton"));
            return;
        }
        if (FindShown("HomePage") && !inLevel) {
            if (memoryDue)
                NoteMemory();
            // Enough levels are done, so no new one is started. Run sees the same count on its
            // next turn and stops, now that the memory line is no longer due.
            if (static_cast<int>(results.size()) >= options.levels)
                return;
            if (record.m_iGameLevel <= LocalGameData::kLastGameLevel) {
                TapPath("HomePage/Bottom/startSortButton");
            } else if (Settings::GetInt(game::HomePageUI::kDeveloperSettingKey, 0) != 0) {
                // Every level is cleared: a developer starts over on the test page.
                Emit({.kind = InputEvent::Key, .key = KeyCode::Y});
                // Emit sets no pause by itself, unlike Tap, so the time for the page to open is
                // set here.
                pause = kButtonPause;
            } else {
                engine::log::Info("Autoplay: every level is cleared after {} levels",
                                  results.size());
                // Lets Run stop with fewer results than asked for; otherwise the bot would idle on
                // the home page up to the frame ceiling.
                allCleared = true;
            }
        }
    }

    struct Visible {
        // A kind appears only once it has a point, so no list is empty and front() is valid for
        // each entry. The size of a list is how many can be tapped now, not how many are left.
        std::map<int, std::vector<Vec2>> points;  // kind → where a tap takes one of them
    };

    // Worked out afresh for each decision, as a tap can uncover or move other objects. Without a
    // picker or a camera the result is empty, which PlayLevel treats as nothing in sight.
    Visible Look(GameSceneManager* scene) {
        Visible v;
        auto* picker = FindActiveComponent<game::ModelPicker>();
        Camera* cam = Camera::main();
        if (!picker || !cam)
            return v;
        for (const auto& handle : scene->m_lModelItems) {
            ModelItem* item = handle.Get();
            if (!item || item->IsSelected || !scene->InPlay(item))
                continue;
            if (std::optional<Vec2> p = PointTaking(item, picker, cam))
                v.points[item->m_iModelNo].push_back(*p);
        }
        return v;
    }

    // True only when a tap was sent. The prop must be in stock and the record's level must reach
    // the prop's own minimum; the first match that has an icon button decides the result.
    bool UseProp(GamePageUI* gp, game::ItemType type) {
        const LocalGameData& record = LocalGameData::Instance();
        if (!options.props || record.GetPropCount(type) <= 0)
            return false;
        for (auto* prop : gp->gameObject()->GetComponentsInChildren<game::PropItem>()) {
            if (prop->m_oPropData.m_eType != type || record.m_iGameLevel < prop->m_iMinLevelForUse)
                continue;
            if (Button* icon = prop->m_oIconButton.Get())
                return TapNode(icon->gameObject(), 60);
        }
        return false;
    }

    void PlayLevel(GamePageUI* gp) {
        GameSceneManager* scene = GameSceneManager::Instance();
        // During the guide only its own button is tapped; the heap is left alone until the state
        // is running.
        if (GameSceneManager::m_eGameStat == game::GUIDE_STAT) {
            if (auto* guide = FindActiveComponent<game::GuidePageUI>())
                if (Button* b = guide->m_oButton.Get())
                    TapNode(b->gameObject(), kTapPause);
            return;
        }
        if (GameSceneManager::m_eGameStat != game::RUNNING_STAT || !scene || scene->Spawning())
            return;
        // Counts the tray by kind. Handles whose object is gone are skipped, so they take no slot
        // in the sum below: with 7 slots and 4 live objects, free is 3.
        std::map<int, int> tray;
        int inTray = 0;
        for (const auto& m : gp->m_lSelectedModels)
            if (ModelItem* item = m.Get()) {
                ++tray[item->m_iModelNo];
                ++inTray;
            }
        const int free = gp->SlotCount() - inTray;
        Visible v = Look(scene);
        // Counts covered objects as well, unlike Look, since the time freeze depends on how much
        // work is left and not on what can be reached.
        int remaining = 0;
        for (const auto& m : scene->m_lModelItems)
            if (m && !m->IsSelected)
                ++remaining;
        if (!froze && gp->m_fGameTime < 20 && remaining > 9 &&
            UseProp(gp, game::TIME_FREEZE_PROP_TYPE)) {
            // Set only when the prop was really tapped, so a failed try is repeated on later
            // turns. Watch resets it for the next level.
            froze = true;
            return;
        }
        // Best first: finish a pair, grow a single with two in sight, start a visible triple.
        int chosenNeed = 0;
        // Finds a kind with `need` objects over from full triples in the tray, at least `seen` in
        // sight and at least `room` free slots. The kind with the most in sight wins, and a tie
        // goes to the lowest kind number, because the map is ordered and the comparison is strict.
        auto pick = [&](int need, int seen, int room) -> std::optional<Vec2> {
            std::optional<Vec2> best;
            chosenNeed = need;
            size_t most = 0;
            for (const auto& [kind, points] : v.points) {
                // Five of a kind in the tray give 5 % 3 = 2, so one more completes a triple. The
                // count check keeps operator[] from adding empty entries.
                int have = tray.count(kind) ? tray[kind] % 3 : 0;
                if (have != need || static_cast<int>(points.size()) < seen || free < room)
                    continue;
                if (points.size() > most) {
                    most = points.size();
                    best = points.front();
                }
            }
            return best;
        };
        // At 10 percent, draws of 0 to 9 out of 100 misplay. The kind is drawn evenly among those
        // in sight, however many objects each has, and its first point is tapped.
        if (options.misplayPercent > 0 && !v.points.empty() &&
            static_cast<int>(botRandom() % 100) < options.misplayPercent) {
            auto it = v.points.begin();
            std::advance(it, botRandom() % v.points.size());
            Tap(it->second.front(), HeapPause(true));
            return;
        }
        // The first three picks need just the slots that complete a triple from what is in sight.
        // The next three start something that cannot be finished yet, so they ask for more room:
        // with 3 slots free, a new kind with two in sight needs 4 and is passed over.
        std::optional<Vec2> target = pick(2, 1, 1);
        if (!target)
            target = pick(1, 2, 2);
        if (!target)
            target = pick(0, 3, 3);
        if (!target)
            target = pick(1, 1, 3);
        if (!target)
            target = pick(0, 2, 4);
        if (!target)
            target = pick(0, 1, 5);
        if (!target) {
            // Stuck: nothing safe in sight. The magnifier finds a match, the shake turns the heap.
            if (UseProp(gp, game::MAGNIFYING_PROP_TYPE) || UseProp(gp, game::SHAKE_PROP_TYPE))
                return;
            target = pick(2, 1, 1);
            // Last resort when no prop could be used: a kind already held as a single goes before
            // a new one, and one free slot is enough.
            for (int need = 1; !target && need >= 0; --need)
                for (int room = 1; !target && room <= 7; ++room) target = pick(need, 1, room);
        }
        // With no target there is no tap and no pause, so the next frame looks again. chosenNeed
        // belongs to the pick that succeeded, as the chain stops there; 0 means a new kind was
        // started.
        if (target)
            Tap(*target, HeapPause(chosenNeed == 0));
    }

    // Frames after a tap on the heap; `hard` when the tap started a kind or was a guess.
    int HeapPause(bool hard) const {
        if (options.pace == Pace::Quick)
            return kTapPause;
        // A hard tap gives 60 + 45 = 105 frames, which is 1.75 seconds at the normal step.
        return kPersonTap + (hard ? kPersonLook : 0);
    }
};

std::optional<Vec2> TapPointOfKind(const std::string& kind) {
    GameSceneManager* scene = GameSceneManager::Instance();
    auto* picker = FindActiveComponent<game::ModelPicker>();
    Camera* cam = Camera::main();
    if (!scene || !picker || !cam)
        return std::nullopt;
    // Matches by object name, while the bot groups by model number. The first match in list order
    // that a tap can reach is used, so covered ones are passed over.
    for (const auto& handle : scene->m_lModelItems) {
        ModelItem* item = handle.Get();
        if (!item || item->IsSelected || !scene->InPlay(item) ||
            item->gameObject()->GetName() != kind)
            continue;
        if (std::optional<Vec2> p = PointTaking(item, picker, cam))
            return p;
    }
    return std::nullopt;
}

AutoPlay::AutoPlay(Runtime& runtime, Options options)
    : m(std::make_unique<State>(runtime, std::move(options))) {}
AutoPlay::~AutoPlay() {
    // The draw source captures this object, so it must be removed before the object goes, also
    // when Run was never called or ended by an exception.
    game::pagekit::SetDrawSource({});
}

void AutoPlay::Prepare() {
    Clock& clock = m->runtime.clock();
    if (!m->options.replayFile.empty()) {
        // Loading comes first: if it throws, neither the stored record nor the clock has been
        // touched.
        m->run = RunFile::Load(m->options.replayFile);
        m->replaying = true;
        if (m->run.record.empty())
            Settings::DeleteKey(LocalGameData::m_sSaveKey);
        else
            Settings::SetString(LocalGameData::m_sSaveKey, m->run.record);
        // Comes after the settings are replaced, so that an instance built from the earlier record
        // is not kept in use.
        LocalGameData::SetInstance(nullptr);
    } else {
        m->run.seed = m->options.seed;
        m->run.levels = m->options.levels;
        m->run.host = m->options.hostMode;
        // Taken before the game plays, so the run file holds the record the run started from and
        // not the one it ends with.
        m->run.record = Settings::GetString(LocalGameData::m_sSaveKey, "");
        m->run.wallStartUnix = clock.UnixSeconds();
        m->run.utcOffsetSeconds = clock.UtcOffsetSeconds();
    }
    // Both modes set the clock from the run's fields. A new run thus also starts on a whole
    // second, the same instant its replay will get.
    clock.SetUtcOffsetSeconds(m->run.utcOffsetSeconds);
    clock.SetWallClock(Clock::WallTime(std::chrono::seconds(m->run.wallStartUnix)));
    GameSceneManager::SetRandomSeed(m->run.seed);
    tweening::SetRandomSeed(m->run.seed);
    // Each generator gets its own seed derived from the run's one, so the two sequences differ but
    // repeat with the seed: for seed 1 the bot's generator gets 2.
    m->drawRandom.seed(m->run.seed ^ 0x9e3779b9u);
    m->botRandom.seed(m->run.seed + 1);
    // Draws run from 0 to 99, both included.
    game::pagekit::SetDrawSource(
        [this] { return std::uniform_int_distribution<int>(0, 99)(m->drawRandom); });
}

void AutoPlay::SetOnLevel(std::function<void(const LevelResult&)> onLevel) {
    m->options.onLevel = std::move(onLevel);
}

int AutoPlay::Run() {
    State& s = *m;
    const int levels = s.replaying ? s.run.levels : s.options.levels;
    // For 3 levels with no ceiling given, a bot run may take 600000 frames.
    const int64_t maxFrames =
        s.replaying
            ? s.run.frames
            : (s.options.maxFrames > 0 ? s.options.maxFrames : 200000LL * std::max(levels, 1));
    int status = 0;
    while (!s.runtime.QuitRequested()) {
        if (s.replaying) {
            // A replay ends at the recorded frame count, not at a number of levels, so it also
            // covers a recording that got stuck.
            if (s.frame >= s.run.frames)
                break;
            // The index only moves forward and waits for an exact frame match, so the events must
            // be in ascending frame order. Several events of one frame go in together, in the
            // order recorded.
            while (s.nextEvent < s.run.events.size() && s.run.events[s.nextEvent].frame == s.frame)
                s.Push(s.run.events[s.nextEvent++]);
        } else {
            // Tested before the ceiling, so a run that finishes on its last allowed frame still
            // counts as done. An open level or a memory line still due keeps the loop going.
            if ((static_cast<int>(s.results.size()) >= levels || s.allCleared) && !s.inLevel &&
                !s.memoryDue)
                break;
            if (s.frame >= maxFrames) {
                engine::log::Error("Autoplay: stuck after {} frames", s.frame);
                status = 4;
                break;
            }
            s.Decide();
        }
        s.runtime.Frame(s.step);
        ++s.frame;
        if (std::getenv("TC_AUTOPLAY_TRACE") && s.frame % 300 == 0)
            s.Trace();
        // Runs after the frame, so it sees what the input just pushed has led to.
        s.Watch();
    }
    // Must be set before the file is saved, as a replay takes its length from it.
    s.run.frames = s.frame;
    game::pagekit::SetDrawSource({});
    if (s.options.out) {
        std::fprintf(s.options.out, "%s\n", SummaryLine().c_str());
        std::fflush(s.options.out);
    }
    // A stuck run is saved too, and its status 4 is kept if saving fails as well.
    if (!s.replaying && !s.options.recordFile.empty() && !s.run.Save(s.options.recordFile)) {
        engine::log::Error("Autoplay: could not write the run to {}", s.options.recordFile);
        if (status == 0)
            status = 5;
    }
    return status;
}

const std::vector<LevelResult>& AutoPlay::results() const {
    return m->results;
}

// The frame count in it is final only after Run returns.
const RunFile& AutoPlay::run() const {
    return m->run;
}

std::string AutoPlay::SummaryLine() const {
    int won = 0, stars = 0, props = 0;
    for (const LevelResult& r : m->results) {
        won += r.won;
        stars += r.stars;
        props += r.props;
    }
    // Gold, energy and the next level come from the live record at the time of the call, while the
    // other totals are summed from the finished levels.
    const LocalGameData& record = LocalGameData::Instance();
    return "summary levels " + std::to_string(m->results.size()) + " won " + std::to_string(won) +
           " lost " + std::to_string(m->results.size() - static_cast<size_t>(won)) + " stars " +
           std::to_string(stars) + " props " + std::to_string(props) + " gold " +
           std::to_string(record.m_iGoldValue) + " energy " +
           std::to_string(record.m_iEnergyValue) + " next-level " +
           std::to_string(record.m_iGameLevel) + " frames " + std::to_string(m->frame);
}

}  // namespace game::autoplay
