/*
 * Drives task objects through success, failure, delay, cancellation, routine and progress cases
 * against a simulated engine world. A test typically builds a task, registers callbacks, calls
 * Start and then runs frames until the task reports done, because the test thread is the main
 * thread and main-thread work arrives only while it pumps. Callbacks append to a log in the
 * fixture that is shared between threads, and the tests compare that log, or the task's result and
 * exception, with what they expect.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "AsyncTestUtil.h"
#include "framework/async/AsyncTask.h"
#include "framework/async/Exceptions.h"

using namespace async;
using async::testing::PumpUntil;

namespace {

class AsyncTaskTest : public ::testing::Test {
protected:
    void SetUp() override { Executors::Initialize(); }

    // Must be called from inside the callback being observed, because the suffix is taken from the
    // calling thread: a job on a worker logs "job@worker".
    void Note(const std::string& what) {
        std::lock_guard lock(m_oLock);
        m_lEvents.push_back(what + (Executors::IsMainThread() ? "@main" : "@worker"));
    }
    // Returns a copy made under the lock, so a test can compare it while a worker may still be
    // logging.
    std::vector<std::string> Events() {
        std::lock_guard lock(m_oLock);
        return m_lEvents;
    }
    template <class Task>
    void Instrument(Task& task) {
        // Each hook is registered twice: the default form runs on the main thread and the form
        // with false on a worker, so one phase gives two log entries such as "pre@main" and
        // "pre@worker".
        task.OnPreExecute([this] { Note("pre"); })
            .OnPreExecute([this] { Note("pre"); }, false)
            .OnError([this](std::exception_ptr) { Note("error"); })
            .OnError([this](std::exception_ptr) { Note("error"); }, false)
            .OnFinish([this] { Note("finish"); })
            .OnFinish([this] { Note("finish"); }, false);
    }

    engine::testing::World world;
    std::mutex m_oLock;
    std::vector<std::string> m_lEvents;
};

TEST_F(AsyncTaskTest, SuccessRunsCallbacksInOrder) {
    auto task = std::make_shared<AsyncTask<int>>([this] {
        Note("job");
        return 4;
    });
    Instrument(*task);
    task->OnPostExecute([this](const int& v) { Note("post " + std::to_string(v)); })
        .OnPostExecute([this](const int& v) { Note("post " + std::to_string(v)); }, false);
    task->Start();
    ASSERT_TRUE(PumpUntil(world, [&] { return task->IsDone(); }));
    // The whole sequence is compared, so both callbacks of a phase have to finish before the next
    // phase starts. The log is read as soon as IsDone holds, which also requires the finish
    // callbacks to have run by then.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"pre@main", "pre@worker", "job@worker", "post 4@main",
                                        "post 4@worker", "finish@main", "finish@worker"}));
    EXPECT_EQ(task->Result(), 4);
}

TEST_F(AsyncTaskTest, FailingJobRunsErrorNotPostCallbacks) {
    auto task = std::make_shared<AsyncTask<>>([] { throw std::out_of_range("job failed"); });
    Instrument(*task);
    // Registered only to prove it stays silent: a call would add a "post" entry and break the
    // exact comparison below.
    task->OnPostExecute([this] { Note("post"); });
    task->Start();
    ASSERT_TRUE(PumpUntil(world, [&] { return task->IsDone(); }));
    EXPECT_EQ(Events(), (std::vector<std::string>{"pre@main", "pre@worker", "error@main",
                                                  "error@worker", "finish@main", "finish@worker"}));
    EXPECT_THROW(std::rethrow_exception(task->Exception()), std::out_of_range);
}

TEST_F(AsyncTaskTest, StartsOnceAndAfterItsDelay) {
    std::atomic<int> runs{0};
    auto task = std::make_shared<AsyncTask<>>([&] { ++runs; });
    // Taken before Start, so the measured time can't come out shorter than the real delay.
    auto begin = std::chrono::steady_clock::now();
    // Stays at -1 if the pre-execute callback never runs, which then fails the check against 200.
    // It is atomic because that callback runs on a worker.
    std::atomic<int64_t> startedAfterMs{-1};
    task->OnPreExecute(
        [&] {
            startedAfterMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - begin)
                                 .count();
        },
        false);
    task->Start(200);
    // A second Start while the first is still waiting must be ignored, and so must the one made
    // after completion; either of them running the job again would bring runs to 2.
    task->Start(200);
    ASSERT_TRUE(PumpUntil(world, [&] { return task->IsDone(); }));
    EXPECT_GE(startedAfterMs.load(), 200);
    task->Start();
    task->Synchronized().WaitForDone();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(task->IsDone());
}

TEST_F(AsyncTaskTest, PromiseAndMainThreadJobs) {
    // The two flags after the job are run-on-main-thread and cancelable, so this job runs on a
    // worker and can be cancelled.
    auto cancelable = std::make_shared<AsyncTask<int>>(
        [](std::shared_ptr<IPromise<int>> p) { p->SetResult(11); }, false, true);
    auto onMain = std::make_shared<AsyncTask<bool>>([] { return Executors::IsMainThread(); }, true);
    cancelable->Start();
    onMain->Start();
    // The onMain job needs this thread to run frames, so blocking here on its result would stall
    // it.
    ASSERT_TRUE(PumpUntil(world, [&] { return cancelable->IsDone() && onMain->IsDone(); }));
    EXPECT_EQ(cancelable->Result(), 11);
    EXPECT_TRUE(onMain->Result());

    // A main-thread promise job is never cancelable.
    auto mainPromise = std::make_shared<AsyncTask<>>(
        [](std::shared_ptr<IPromise<>> p) { p->SetResult(); }, true, true);
    // Cancel throws although the task was built with the cancelable flag set; the main-thread flag
    // takes precedence.
    EXPECT_THROW(mainPromise->Cancel(), NotSupportedException);

    // Cancelled before it starts: completes as cancelled without running the job.
    bool ran = false;
    auto early = std::make_shared<AsyncTask<int>>(
        [&](std::shared_ptr<IPromise<int>> p) {
            ran = true;
            p->SetResult(1);
        },
        false, true);
    // Cancel succeeds on a task that was never started, and the later Start must not revive it.
    // The state is checked without running a frame.
    EXPECT_TRUE(early->Cancel());
    early->Start();
    EXPECT_TRUE(early->IsCancelled());
    EXPECT_FALSE(ran);
}

TEST_F(AsyncTaskTest, RoutineTasks) {
    int frames = 0;
    // The job is a coroutine that suspends once per pass of the loop, so it reaches SetResult only
    // after three suspensions, with frames at 3.
    auto task = std::make_shared<AsyncTask<std::string>>(
        [&](std::shared_ptr<IPromise<std::string>> p) -> engine::Routine {
            for (int i = 0; i < 3; ++i) {
                ++frames;
                co_await engine::NextFrame();
            }
            p->SetResult("routine");
        });
    task->Start();
    ASSERT_TRUE(PumpUntil(world, [&] { return task->IsDone(); }));
    EXPECT_EQ(task->Result(), "routine");
    EXPECT_EQ(frames, 3);

    // A routine that ends without setting a result completes the task with an error. If it stayed
    // pending, the wait below would run to its time limit.
    auto unset = std::make_shared<AsyncTask<int>>(
        [](std::shared_ptr<IPromise<int>>) -> engine::Routine { co_return; });
    unset->Start();
    ASSERT_TRUE(PumpUntil(world, [&] { return unset->IsDone(); }));
    EXPECT_EQ(ErrorMessage(unset->Exception()), "No value given the Result");

    // An empty function is rejected by the constructor, before any Start.
    EXPECT_THROW(AsyncTask<>(std::function<void()>()), ArgumentNullException);
}

TEST_F(AsyncTaskTest, ProgressTaskReportsOnTheMainThread) {
    std::vector<std::string> seen;
    auto task = std::make_shared<ProgressTask<float, int>>(
        [](std::shared_ptr<IProgressPromise<float, int>> p) {
            p->UpdateProgress(0.5f);
            p->SetResult(2);
        });
    task->OnProgressUpdate([&](const float& f) {
        seen.push_back(std::to_string(f) + (Executors::IsMainThread() ? "@main" : "@worker"));
    });
    task->Start();
    // Waits for both conditions, as the progress callback is delivered to the main thread
    // separately from the task becoming done.
    ASSERT_TRUE(PumpUntil(world, [&] { return task->IsDone() && !seen.empty(); }));
    // std::to_string prints a float with six decimals, so 0.5 becomes "0.500000".
    EXPECT_EQ(seen, (std::vector<std::string>{"0.500000@main"}));
    EXPECT_EQ(task->Result(), 2);
    EXPECT_FLOAT_EQ(task->Progress(), 0.5f);
}

TEST_F(AsyncTaskTest, RoutinesAwaitTasks) {
    auto task = std::make_shared<AsyncTask<int>>([] { return 3; });
    int got = 0;
    // The routine captures task and got by reference, so the test has to keep pumping until it has
    // finished with them. Awaiting the shared pointer yields the task's result.
    Executors::RunOnRoutineNoReturn([&]() -> engine::Routine {
        task->Start();
        got = co_await task;
    });
    ASSERT_TRUE(PumpUntil(world, [&] { return got == 3; }));
}

}  // namespace
