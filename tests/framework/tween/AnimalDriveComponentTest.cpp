/*
 * Checks the hidden driver component that holds two lists of updaters and calls them once per
 * frame: the Update list after the components' LateUpdate, the Routine list between Update and
 * LateUpdate. Tests register updaters that append a name to the fixture's log, run frames and
 * compare the log, so order and repetition are both checked. They also pin down how removal finds
 * its match, when changes made between or during passes take effect, and what an exception does to
 * a pass. Tests that loop destroy the driver at the end of a round, and the next GetInstance()
 * makes a new one with empty lists.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"
#include "framework/tween/AnimalDriveComponent.h"

using namespace tween;

namespace {

// AddComponent<LateRecorder>() passes no constructor arguments, so the recorder reaches the log
// through this pointer. It is set only while a DriveTest exists, and the recorder uses it
// unchecked, so no frame may run with a recorder outside that time.
std::vector<std::string>* g_log = nullptr;

class LateRecorder : public engine::Component {
    TC_COMPONENT(LateRecorder)
protected:
    void Update() override { g_log->push_back("update"); }
    void LateUpdate() override { g_log->push_back("late"); }
};

// A target with a method, for updaters compared by target and method.
struct Probe {
    // Updaters built with Of<> are compared by the address of the probe, not by this name. A
    // registered probe therefore has to stay at the same address and outlive its registration.
    std::string name;
    std::vector<std::string>* log = nullptr;
    bool Tick() {
        log->push_back(name);
        // The updaters here that return normally all return true, and they are called again in the
        // next frame.
        return true;
    }
};

class DriveTest : public ::testing::Test {
protected:
    DriveTest() { g_log = &log; }
    ~DriveTest() override { g_log = nullptr; }

    // Every call makes a separate updater, so two with the same name do not compare equal. The
    // name is captured by value, while the log is reached through the fixture.
    DriveUpdater Logger(const std::string& name) {
        return DriveUpdater([this, name] {
            log.push_back(name);
            return true;
        });
    }

    // Declared before the world on purpose to keep: members are destroyed in reverse order, so the
    // updaters held in the world go before the log they write to.
    std::vector<std::string> log;
    engine::testing::World world;
};

TEST_F(DriveTest, OneHiddenDriverThatSurvivesSceneChanges) {
    AnimalDriveComponent* drive = AnimalDriveComponent::GetInstance();
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(AnimalDriveComponent::GetInstance(), drive);
    engine::GameObject* go = drive->gameObject();
    EXPECT_EQ(go->GetName(), "~AnimationDrive");
    EXPECT_TRUE(go->hidden());
    // Lookup by name skips the hidden object, so game code has to go through GetInstance().
    EXPECT_EQ(engine::GameObject::Find("~AnimationDrive"), nullptr);
    world.runtime().LoadScene("Next");
    EXPECT_EQ(AnimalDriveComponent::GetInstance(), drive);
}

TEST_F(DriveTest, UpdateListRunsAfterEveryComponentsLateUpdate) {
    AnimalDriveComponent::GetInstance()->AddAction(Logger("drive"), UpdaterTypeEnum::Update);
    // Made after the driver, so a plain LateUpdate of the driver would run before it.
    engine::GameObject::Create("Late")->AddComponent<LateRecorder>();
    // Two frames show that the order holds again in the second pass and that each updater runs
    // once per frame.
    world.RunFrames(2);
    EXPECT_EQ(log,
              (std::vector<std::string>{"update", "late", "drive", "update", "late", "drive"}));
}

TEST_F(DriveTest, RoutineListRunsOncePerFrameWhileEnabled) {
    auto* drive = AnimalDriveComponent::GetInstance();
    drive->AddAction(Logger("routine"), UpdaterTypeEnum::Routine);
    engine::GameObject::Create("Late")->AddComponent<LateRecorder>();
    world.RunFrames(1);
    // The routine resumes after the Update calls and before the LateUpdate calls of the same
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "routine", "late"}));
    log.clear();
    // Disabling the driver stops the routine, while the recorder on another object goes on logging
    // its two calls per frame.
    drive->SetEnabled(false);
    world.RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "update", "late"}));
    log.clear();
    drive->SetEnabled(true);  // the routine starts again and runs to its first wait at once
    world.RunFrames(1);
    // The first entry was logged inside SetEnabled(true), before the frame began; the second is
    // the regular one between update and late.
    EXPECT_EQ(log, (std::vector<std::string>{"routine", "update", "routine", "late"}));
}

TEST_F(DriveTest, OtherListValuesAreIgnored) {
    auto* drive = AnimalDriveComponent::GetInstance();
    drive->AddAction(Logger("x"), static_cast<UpdaterTypeEnum>(7));
    world.RunFrames(1);
    EXPECT_TRUE(log.empty());
    // Count is checked as well as the log, since an updater stored in the wrong list would
    // otherwise show up only when it is run.
    EXPECT_EQ(drive->Count(UpdaterTypeEnum::Update) + drive->Count(UpdaterTypeEnum::Routine), 0u);
}

TEST_F(DriveTest, RemoveTakesTheLastEqualRegistration) {
    auto* drive = AnimalDriveComponent::GetInstance();
    Probe a{"a", &log}, b{"b", &log};
    drive->AddAction(DriveUpdater::Of<&Probe::Tick>(&a), UpdaterTypeEnum::Update);
    drive->AddAction(DriveUpdater::Of<&Probe::Tick>(&b), UpdaterTypeEnum::Update);
    drive->AddAction(DriveUpdater::Of<&Probe::Tick>(&a), UpdaterTypeEnum::Update);
    // The list is a, b, a. Taking out the last match leaves a, b, whereas taking out the first
    // would leave b, a, so the log tells the two apart.
    drive->RemoveAction(DriveUpdater::Of<&Probe::Tick>(&a), UpdaterTypeEnum::Update);
    world.RunFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

    // A different target, or an absent one, removes nothing.
    Probe c{"c", &log};
    drive->RemoveAction(DriveUpdater::Of<&Probe::Tick>(&c), UpdaterTypeEnum::Update);
    drive->RemoveAction(DriveUpdater::Of<&Probe::Tick>(&a), UpdaterTypeEnum::Routine);
    // No frame has run since these calls, so Count has to take account of changes as soon as they
    // are requested, not only after the next pass.
    EXPECT_EQ(drive->Count(UpdaterTypeEnum::Update), 2u);

    // A plain callable equals only its own copies.
    DriveUpdater f = Logger("f");
    drive->AddAction(f, UpdaterTypeEnum::Update);
    // This updater does the same work as f but comes from a separate call, so it matches nothing
    // and the count stays at 3. To remove a plain callable later, the caller has to keep f or a
    // copy of it.
    drive->RemoveAction(Logger("f"), UpdaterTypeEnum::Update);
    EXPECT_EQ(drive->Count(UpdaterTypeEnum::Update), 3u);
    drive->RemoveAction(f, UpdaterTypeEnum::Update);
    EXPECT_EQ(drive->Count(UpdaterTypeEnum::Update), 2u);
}

// Changes between two passes apply in the order they were asked for: a removal takes the last
// registration made before it, never one added after it.
TEST_F(DriveTest, QueuedAddsAndRemovalsApplyInOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<bool, const char*>> changes;  // (add, probe) after a registered "a"
        std::vector<std::string> ran;
    };
    // In the first case a is removed, then b and a are added, giving b, a; applying the additions
    // first would give a, b. In the second, the removal takes the newer a and leaves a, b;
    // applying removals first would give b, a. In the third, two registrations meet three
    // removals, and the surplus one does nothing.
    const Case cases[] = {
        {"remove then add", {{false, "a"}, {true, "b"}, {true, "a"}}, {"b", "a"}},
        {"add then remove", {{true, "b"}, {true, "a"}, {false, "a"}}, {"a", "b"}},
        {"more removals than registrations",
         {{true, "a"}, {false, "a"}, {false, "a"}, {false, "a"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* drive = AnimalDriveComponent::GetInstance();
        Probe a{"a", &log}, b{"b", &log};
        auto of = [&](const char* n) {
            return DriveUpdater::Of<&Probe::Tick>(*n == 'a' ? &a : &b);
        };
        drive->AddAction(of("a"), UpdaterTypeEnum::Update);
        // This pass settles the first "a" in the list, so the changes below meet an existing
        // registration and not one that is still queued.
        world.RunFrames(1);
        log.clear();
        for (auto [add, n] : c.changes) {
            if (add)
                drive->AddAction(of(n), UpdaterTypeEnum::Update);
            else
                drive->RemoveAction(of(n), UpdaterTypeEnum::Update);
        }
        world.RunFrames(1);
        EXPECT_EQ(log, c.ran);
        // The driver holds pointers to probes that are local to this round, so it has to go before
        // they do.
        engine::DestroyImmediate(drive->gameObject());
    }
}

TEST_F(DriveTest, ChangesDuringAPassTakeEffectFromTheNextPass) {
    for (auto list : {UpdaterTypeEnum::Update, UpdaterTypeEnum::Routine}) {
        SCOPED_TRACE(static_cast<int>(list));
        auto* drive = AnimalDriveComponent::GetInstance();
        log.clear();
        Probe late{"late-added", &log}, removed{"removed", &log};
        // Limits the edits to the first pass; otherwise the second pass would register the late
        // probe again.
        bool first = true;
        drive->AddAction(DriveUpdater([&, list] {
                             log.push_back("editor");
                             if (first) {
                                 first = false;
                                 drive->AddAction(DriveUpdater::Of<&Probe::Tick>(&late), list);
                                 drive->RemoveAction(DriveUpdater::Of<&Probe::Tick>(&removed),
                                                     list);
                             }
                             return true;
                         }),
                         list);
        drive->AddAction(DriveUpdater::Of<&Probe::Tick>(&removed), list);
        world.RunFrames(2);
        // In frame 1 the removed probe still runs and the added one does not; in frame 2 it is the
        // other way round. A driver that edited its list in the middle of a pass would fail on the
        // first frame.
        EXPECT_EQ(log, (std::vector<std::string>{"editor", "removed", "editor", "late-added"}));
        // Clean up for the other list's turn.
        world.runtime().LoadScene("Main");
        engine::DestroyImmediate(drive->gameObject());
        world.RunFrames(1);
    }
}

TEST_F(DriveTest, AnErrorEndsOnlyTheCurrentPass) {
    engine::log::Capture capture;
    for (auto list : {UpdaterTypeEnum::Update, UpdaterTypeEnum::Routine}) {
        SCOPED_TRACE(static_cast<int>(list));
        auto* drive = AnimalDriveComponent::GetInstance();
        log.clear();
        drive->AddAction(Logger("before"), list);
        // The return type has to be written out, because a lambda that only throws would be
        // deduced as returning void.
        drive->AddAction(DriveUpdater([]() -> bool { throw std::runtime_error("boom"); }), list);
        drive->AddAction(Logger("after"), list);
        world.RunFrames(2);
        // The exception does not escape RunFrames and the list is kept, so "before" runs again in
        // frame 2. The updater behind the throwing one is never reached, and each of the two
        // passes logs one error.
        EXPECT_EQ(log, (std::vector<std::string>{"before", "before"}));
        EXPECT_EQ(capture.Count("boom"), 2u);
        capture.Clear();
        engine::DestroyImmediate(drive->gameObject());
    }
}

TEST_F(DriveTest, ManyRemovalsKeepTheOrderOfTheRest) {
    auto* drive = AnimalDriveComponent::GetInstance();
    // Sized once up front, because growing the vector would move the probes and leave the
    // registered addresses dangling.
    std::vector<Probe> probes(1000);
    for (size_t i = 0; i < probes.size(); ++i) {
        probes[i] = {std::to_string(i), &log};
        drive->AddAction(DriveUpdater::Of<&Probe::Tick>(&probes[i]), UpdaterTypeEnum::Update);
    }
    // Takes out the even indices, so 500 probes remain. Entry i of the log must then be 2 * i + 1,
    // from "1" at i = 0 to "999" at i = 499.
    for (size_t i = 0; i < probes.size(); i += 2)
        drive->RemoveAction(DriveUpdater::Of<&Probe::Tick>(&probes[i]), UpdaterTypeEnum::Update);
    world.RunFrames(1);
    ASSERT_EQ(log.size(), 500u);
    for (size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i], std::to_string(2 * i + 1));
}

}  // namespace
