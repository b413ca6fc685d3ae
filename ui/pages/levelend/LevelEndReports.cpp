/*
 * Routes the pages' events, task submissions and quit request; a function set in the sink replaces
 * its own default path only.
 */
#include "ui/pages/levelend/LevelEndReports.h"

#include "app/shell/AppManager.h"
#include "engine/core/Runtime.h"
#include "net/NetEdition.h"
#include "net/NetHelper.h"

namespace game::LevelEndReports {

namespace {
// Built on first use, so it is ready however early a caller arrives.
Sink& Current() {
    static Sink sink;
    return sink;
}
}  // namespace

void Report(const std::string& e, const std::string& ev) {
    if (auto& fn = Current().report)
        return fn(e, ev);
    if (AppManager* manager = AppManager::Instance())
        manager->Report(e, ev);
    else
        net::NetEdition::Report(e, ev);
}

void SubmitTask(const std::string& task) {
    if (auto& fn = Current().submitTask)
        return fn(task);
    net::NetHelper::submitTask(task, AppManager::Instance());
}

void Quit() {
    // Without a current runtime the request is dropped.
    if (engine::Runtime* runtime = engine::Runtime::Current())
        runtime->RequestQuit();
}

void SetSink(Sink sink) {
    Current() = std::move(sink);
}

}  // namespace game::LevelEndReports
