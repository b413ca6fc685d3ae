/*
 * Makes the engine's check macros fail on purpose and looks at what a failure leaves behind: the
 * value returned, the handler call, the log line, or the end of the process. Two small checked
 * functions supply the failures. RecordChecks routes handler calls into g_seen for the length of a
 * scope, while log::Capture gathers the log text separately. Tests that need another handler set
 * it themselves or use the one already installed. The last test applies the same pair of recorders
 * to a table of wrong engine calls.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/core/Check.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

// Returns -1 through the check for a negative value. The check has to stay exactly three lines
// above kPickLine, which computes its line number from its own position; a line added between the
// two breaks the line and path comparisons below.
int PickNonNegative(int v) {
    TC_CHECK_RETURN(v >= 0, -1, "value {} is negative", v);
    return v;
}
constexpr int kPickLine = __LINE__ - 3;

// For zero the check returns before the assignment, so out keeps whatever the caller had in it.
void Store(int v, int& out) {
    TC_CHECK(v != 0, "zero is not stored");
    out = v;
}

struct Seen {
    std::string file;
    int line = 0;
    std::string message;
};
// Outlives the recording scope, so a new RecordChecks has to empty it before a test counts
// entries.
std::vector<Seen> g_seen;

// The message arrives with its arguments already filled in but without the condition text, which
// appears only in the log line.
void Record(const char* file, int line, const std::string& message) {
    g_seen.push_back({file, line, message});
}

// Swaps the test main's failing handler for one that records, for cases that make a check fail
// on purpose.
class RecordChecks {
public:
    // SetHandler hands back the handler it replaces; keeping it lets the destructor restore it
    // even when an ASSERT leaves the test early.
    RecordChecks() : m_pPrevious(check::SetHandler(&Record)) { g_seen.clear(); }
    ~RecordChecks() { check::SetHandler(m_pPrevious); }
    // A copy would put the previous handler back when it died, ending the recording while the
    // first object was still in scope.
    RecordChecks(const RecordChecks&) = delete;
    RecordChecks& operator=(const RecordChecks&) = delete;

private:
    check::Handler m_pPrevious;
};

TEST(Checks, PassingChecksDoNothing) {
    RecordChecks rec;
    log::Capture cap;
    int out = 0;
    Store(7, out);
    EXPECT_EQ(PickNonNegative(3), 3);
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(g_seen.empty());
    EXPECT_TRUE(cap.Lines().empty());
}

TEST(Checks, AFailureLogsFileLineAndMessageThenReturns) {
    RecordChecks rec;
    log::Capture cap;
    EXPECT_EQ(PickNonNegative(-4), -1);
    // Starts at 5 so that a stored 0 would show.
    int out = 5;
    Store(0, out);
    EXPECT_EQ(out, 5) << "the void form returns before the rest of the call";

    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].line, kPickLine);
    EXPECT_NE(g_seen[0].file.find("CheckTest.cpp"), std::string::npos);
    EXPECT_EQ(g_seen[0].message, "value -4 is negative");
    EXPECT_EQ(g_seen[1].message, "zero is not stored");

    ASSERT_EQ(cap.Lines().size(), 2u);
    const std::string where = "tests/engine/core/CheckTest.cpp:" + std::to_string(kPickLine) + ":";
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // line begins with the path and line number.
    EXPECT_EQ(cap.Lines()[0].rfind(where, 0), 0u)
        << cap.Lines()[0] << " (named from the repository root)";
    EXPECT_TRUE(cap.Contains("value -4 is negative (check failed: v >= 0)"));
}

TEST(Checks, ANullHandlerOnlyLogs) {
    // Saved and restored by hand because RecordChecks would install Record instead of no handler.
    check::Handler previous = check::SetHandler(nullptr);
    log::Capture cap;
    EXPECT_EQ(PickNonNegative(-1), -1);
    check::SetHandler(previous);
    EXPECT_TRUE(cap.Contains("value -1 is negative"));
}

TEST(Checks, TheTestMainMakesAFailedCheckAFailedTest) {
    // No recorder is in place here, so the failure goes through the handler that was installed
    // before the test and must surface as a non-fatal test failure.
    EXPECT_NONFATAL_FAILURE(PickNonNegative(-2), "engine check failed: value -2 is negative");
}

TEST(ChecksDeathTest, AFatalCheckStopsTheProgram) {
    // The threadsafe style starts the test program afresh for the child process instead of only
    // forking, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The handler is cleared inside the statement, so the change happens in the child process and
    // the parent keeps its own.
    EXPECT_DEATH(
        {
            check::SetHandler(nullptr);
            TC_CHECK_FATAL(false, "nothing to return");
        },
        "");
    EXPECT_DEATH(Runtime::Get(), "") << "no runtime is running";
    // What a sanitizer build does with an ordinary failed check.
    EXPECT_DEATH(check::AbortHandler(__FILE__, __LINE__, "a caller's mistake"),
                 "CheckTest.cpp:[0-9]+: check failed: a caller's mistake");
}

// The engine's caller mistakes refuse the call, log it and leave the state as it was.
TEST(Checks, EngineCallerMistakesAreRefusedAndLeaveTheStateUnchanged) {
    engine::testing::World world;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* child = GameObject::Create("Child", parent->transform());
    auto* idle = child->AddComponent<core_test::Idle>();
    GameObject* asleep = GameObject::Create("Asleep");
    auto* asleepOwner = asleep->AddComponent<core_test::Idle>();
    asleep->SetActive(false);
    // Counted after Idle was added, as the baseline for the refused second transform.
    const size_t components = child->GetComponents<Component>().size();

    struct Case {
        const char* mistake;
        std::function<bool()> call;  // true: the call left the state as it was
        const char* logged;
    };
    // The cases run in order against the same objects, so a call that did change something would
    // also upset the cases after it.
    const std::vector<Case> cases = {
        {"parent a node under its own child",
         [&] {
             // The child already hangs under this parent, so accepting the move would close a loop
             // in the tree.
             parent->transform()->SetParent(child->transform());
             return child->transform()->parent() == parent->transform() &&
                    parent->transform()->parent() == nullptr;
         },
         "cannot parent 'Parent' under itself"},
        {"a child index below 0", [&] { return parent->transform()->GetChild(-1) == nullptr; },
         "child index -1 of 1"},
        {"a child index past the end", [&] { return parent->transform()->GetChild(1) == nullptr; },
         "child index 1 of 1"},
        {"a second transform",
         [&] {
             return child->AddComponent<Transform>() == nullptr &&
                    child->GetComponents<Component>().size() == components;
         },
         "a node has exactly one transform"},
        {"destroy a transform on its own",
         [&] {
             // A frame runs before the result is read, so a removal put off until later in the
             // frame would be noticed too.
             DestroyImmediate(child->transform());
             world.RunFrames(1);
             return child->transform() != nullptr && idle->gameObject() == child;
         },
         "a transform cannot be destroyed on its own"},
        {"a routine on an inactive component",
         [&] {
             return world.runtime().StartRoutine([]() -> Routine { co_return; }(), asleepOwner) ==
                    0;
         },
         "routine not started: Idle on 'Asleep' is inactive"},
        {"an asset type with no loader",
         [&] { return Resources::LoadAsset("NoSuchType", "Prefabs/Nothing") == nullptr; },
         "no loader for assets of type NoSuchType"},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so the count of one failure and the log search cover this
        // call alone.
        RecordChecks rec;
        log::Capture cap;
        EXPECT_TRUE(c.call()) << c.mistake;
        EXPECT_EQ(g_seen.size(), 1u) << c.mistake;
        EXPECT_TRUE(cap.Contains(c.logged)) << c.mistake;
    }
}

}  // namespace
