/*
 * Sends usage events and base-value resets to one of two log singletons and posts task events to a
 * server, both steered by one process-wide edition value. That value starts as General, so
 * whatever runs before Set counts as the general edition.
 */
#include "net/NetHelper.h"

#include "native/ConstValue.h"
#include "net/AliLog.h"
#include "net/ApiConst.h"
#include "net/BaseModel.h"
#include "net/HttpCore.h"
#include "net/NetEdition.h"

namespace game::net {

using Components::NetWork::AnyJson;
using Components::NetWork::NetClient;

namespace {
Edition s_eEdition = Edition::General;
}

Edition NetEdition::Current() {
    return s_eEdition;
}
void NetEdition::Set(Edition edition) {
    s_eEdition = edition;
}

void NetEdition::Report(const std::string& e, const std::string& ev) {
    if (IsHwApp())
        AliLogHw::GetInstance()->Report(e, ev);
    else
        AliLog::GetInstance()->Report(e, ev);
}

void NetEdition::ResetValue() {
    if (IsHwApp())
        AliLogHw::GetInstance()->ResetValue();
    else
        AliLog::GetInstance()->ResetValue();
}

void NetHelper::Post(const std::string& event, const std::string& url) {
    NetClient<AnyJson>::Builder()
        .Url(url)
        .MaxReplyBytes(Components::NetWork::kMaxSmallReplyBytes)
        .Params(HttpParams{{"event", event}})
        .Build()
        ->Post();
}

void NetHelper::submitTask(const std::string& event, engine::Component* runner) {
    if (NetEdition::IsHwApp() || !native::ConstValue::IsNativePlatform())
        return;
    // Any event but "splash" leaves here, so the delayed path below always posts kClickAd and
    // "splash" itself is never sent.
    if (event != kSplash) {
        Post(event, ApiConst::SUBMIT_TASK());
        return;
    }
    if (runner)
        runner->StartRoutine(submit(kClickAd, ApiConst::SUBMIT_TASK()));
}

// Both texts are taken by value because the routine outlives the call: after the wait it reads its
// own copies.
engine::Routine NetHelper::submit(std::string event, std::string url) {
    co_await engine::WaitSeconds(kClickAdDelaySeconds);
    Post(event, url);
}

}  // namespace game::net
