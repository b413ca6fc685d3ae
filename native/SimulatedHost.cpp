/*
 * Plays the native side of the call protocol inside the process. While attached, it receives host
 * calls through a call hook, records them, unpacks the envelopes sent to gameCallAndroid and picks
 * a canned answer by method name and configuration. Answers are not delivered inside the call:
 * they wait in a queue with a due time until a frame hook sends them to NativeBridge. Parameters
 * arrive percent-encoded and canned answers leave the same way. Destruction puts back the platform
 * and call hook that were in force before.
 */
#include "native/SimulatedHost.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"

namespace game::native {
namespace {

using Json = nlohmann::ordered_json;
using engine::host::Platform;

constexpr std::string_view kHostClass = "com.pelmora.game.AppNative";
// Made-up tokens for platform objects. OnCall returns them as results and recognises the activity
// token when it comes back as the target of a later call.
constexpr std::string_view kActivity = "sim.activity";
constexpr std::string_view kVibrator = "sim.vibrator";

// "640x100" gives {640, 100}. A missing 'x' or a half that does not start with a number throws
// std::invalid_argument; a number beyond int throws std::out_of_range.
std::pair<int, int> ParseSize(std::string_view v) {
    auto x = v.find('x');
    if (x == std::string_view::npos)
        throw std::invalid_argument("size wants WxH: " + std::string(v));
    return {std::stoi(std::string(v.substr(0, x))), std::stoi(std::string(v.substr(x + 1)))};
}

bool ParseFlag(std::string_view v) {
    if (v == "1" || v == "true")
        return true;
    if (v == "0" || v == "false")
        return false;
    throw std::invalid_argument("flag wants 0 or 1: " + std::string(v));
}

std::string ArgText(const engine::host::Arg& a) {
    if (auto* s = std::get_if<std::string>(&a))
        return *s;
    return std::to_string(std::get<int64_t>(a));
}

}  // namespace

// Takes one outcome, then optional key=value parts, all separated by commas. Anything unknown
// throws std::invalid_argument, and when a key is repeated the last value wins.
SimHostConfig SimHostConfig::FromMode(std::string_view mode) {
    SimHostConfig c;
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound is <= so that even an empty text yields one part, which parts.front() relies on.
    // For "skip,delay=2" the parts are [0,4) and [5,12); start then becomes 13, past the size of
    // 12, and the loop ends.
    while (start <= mode.size()) {
        size_t end = mode.find(',', start);
        if (end == std::string_view::npos)
            end = mode.size();
        parts.emplace_back(mode.substr(start, end - start));
        start = end + 1;
    }
    const std::string& outcome = parts.front();
    if (outcome == "complete")
        c.m_eVideo = VideoOutcome::Completed;
    else if (outcome == "skip")
        c.m_eVideo = VideoOutcome::Skipped;
    else if (outcome == "noshow")
        c.m_eVideo = VideoOutcome::NotShown;
    else if (outcome == "silent")
        c.m_eVideo = VideoOutcome::NeverAnswered;
    else
        throw std::invalid_argument("unknown simulated host mode '" + outcome +
                                    "' (complete, skip, noshow or silent)");
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        auto eq = p.find('=');
        if (eq == std::string::npos)
            throw std::invalid_argument("option wants key=value: " + p);
        // Only the first '=' splits, so a value may contain another one. It cannot contain a
        // comma, which has already ended the part.
        std::string key = p.substr(0, eq), value = p.substr(eq + 1);
        try {
            if (key == "delay") {
                c.m_dDelay = std::stod(value);
                // The negated comparison also refuses NaN, which std::stod can produce and which a
                // plain "< 0" test would let through.
                if (!(c.m_dDelay >= 0))
                    throw std::invalid_argument("negative");
            } else if (key == "os") {
                if (value == "android")
                    c.m_ePlatform = Platform::Android;
                else if (value == "ios")
                    c.m_ePlatform = Platform::IOS;
                else
                    throw std::invalid_argument("os");
            } else if (key == "platform") {
                c.m_sPlatformCode = value;
            } else if (key == "lang") {
                c.m_sLanguage = value;
            } else if (key == "banner") {
                std::tie(c.m_iBannerWidth, c.m_iBannerHeight) = ParseSize(value);
            } else if (key == "screen") {
                std::tie(c.m_iScreenWidth, c.m_iScreenHeight) = ParseSize(value);
            } else if (key == "net") {
                c.m_bNetAvailable = ParseFlag(value);
            } else if (key == "online") {
                c.m_bOnlineServer = ParseFlag(value);
            } else if (key == "bottombanner") {
                c.m_iBottomBannerHeight = std::stoi(value);
            } else {
                throw std::invalid_argument("unknown option");
            }
        } catch (const std::invalid_argument&) {
            // Replaces the short inner messages, such as "os" or "negative", with the full option
            // text.
            throw std::invalid_argument("bad simulated host option '" + p + "'");
        } catch (const std::out_of_range&) {
            // Number conversion throws this for values outside the type's range; converting it
            // leaves callers one exception type to handle.
            throw std::invalid_argument("bad simulated host option '" + p + "'");
        }
    }
    return c;
}

// Keeps the old platform and the hook returned by SetCallHook for the destructor. Both lambdas
// capture this, so the host must stay at one address while attached.
SimulatedHost::SimulatedHost(SimHostConfig config)
    : m_oConfig(std::move(config)), m_pRuntime(&engine::Runtime::Get()) {
    m_ePreviousPlatform = engine::host::CurrentPlatform();
    engine::host::SetPlatform(m_oConfig.m_ePlatform);
    m_fnPreviousHook =
        engine::host::SetCallHook([this](const engine::host::Call& c) { return OnCall(c); });
    m_iHook = m_pRuntime->AddHook(engine::FramePhase::Executor, [this] { Flush(); });
    engine::log::Info("simulated host attached");
}

// Hosts that overlap must be destroyed in reverse order of creation, since each one restores what
// it found when it was built.
SimulatedHost::~SimulatedHost() {
    engine::host::SetCallHook(std::move(m_fnPreviousHook));
    engine::host::SetPlatform(m_ePreviousPlatform);
    // The pointer is compared before use: if the runtime from construction is no longer current,
    // it is not touched.
    if (engine::Runtime::Current() == m_pRuntime)
        m_pRuntime->RemoveHook(m_iHook);
}

// An empty setting means no simulated host and gives null. A setting that does not parse throws
// from FromMode, before anything has been attached.
std::unique_ptr<SimulatedHost> SimulatedHost::FromSetting() {
    std::string mode = engine::Settings::GetString(kSettingKey);
    if (mode.empty())
        return nullptr;
    return std::make_unique<SimulatedHost>(SimHostConfig::FromMode(mode));
}

size_t SimulatedHost::CountOf(std::string_view callMethod) const {
    size_t n = 0;
    for (auto& c : m_lCalls) n += c.callMethod == callMethod;
    return n;
}

// Searches from the newest call backwards. The result points into the host's own record, so it
// must not outlive the host.
const SimulatedHost::Received* SimulatedHost::LastCall(std::string_view callMethod) const {
    for (auto it = m_lCalls.rbegin(); it != m_lCalls.rend(); ++it)
        if (it->callMethod == callMethod)
            return &*it;
    return nullptr;
}

std::string SimulatedHost::OnCall(const engine::host::Call& call) {
    // Each call is written down as target.method(args) before it is examined, so calls that get an
    // empty result are recorded too.
    std::string line = call.target + "." + call.method + "(";
    for (size_t i = 0; i < call.args.size(); ++i) line += (i ? "," : "") + ArgText(call.args[i]);
    m_lRawCalls.push_back(line + ")");

    // The envelope call returns nothing directly; its answer, if it wants one, arrives later
    // through the queue.
    if (call.isStatic && call.target == kHostClass && call.method == "gameCallAndroid") {
        if (call.args.size() == 1 && std::holds_alternative<std::string>(call.args[0]))
            OnEnvelope(std::get<std::string>(call.args[0]));
        else
            m_lMalformed.push_back(line);
        return {};
    }
    if (call.isStatic && call.target == engine::host::kPlayerClass &&
        call.method == "currentActivity")
        return std::string(kActivity);
    // Second step of reaching the vibrator: the target must be the token that currentActivity
    // returned.
    if (!call.isStatic && call.target == kActivity && call.method == "getSystemService" &&
        call.args.size() == 1 && ArgText(call.args[0]) == "vibrator")
        return std::string(kVibrator);
    return {};
}

void SimulatedHost::OnEnvelope(const std::string& envelope) {
    // With exceptions turned off, a parse failure gives a discarded value, which the check below
    // rejects.
    Json j = Json::parse(envelope, nullptr, false);
    auto text = [&](const char* name) -> const std::string* {
        auto it = j.find(name);
        return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
    };
    // Exactly three members, all of them strings, are accepted. An extra member makes the envelope
    // malformed just as a missing one does.
    if (j.is_discarded() || !j.is_object() || j.size() != 3 || !text("callMethod") ||
        !text("callParams") || !text("callbackMethod")) {
        engine::log::Error("simulated host: malformed envelope {}", envelope);
        m_lMalformed.push_back(envelope);
        return;
    }
    auto params = Decode(*text("callParams"));
    if (!params) {
        engine::log::Error("simulated host: undecodable parameter in {}", envelope);
        m_lMalformed.push_back(envelope);
        return;
    }
    // On iOS the parameter has its quotes escaped, so the backslash before each quote is dropped:
    // {\"callTag\":1} becomes {"callTag":1}. Other backslashes stay.
    if (m_oConfig.m_ePlatform == Platform::IOS) {
        std::string plain;
        for (size_t i = 0; i < params->size(); ++i) {
            if ((*params)[i] == '\\' && i + 1 < params->size() && (*params)[i + 1] == '"')
                continue;
            plain.push_back((*params)[i]);
        }
        *params = std::move(plain);
    }
    Received r{envelope, *text("callMethod"), *params, *text("callbackMethod"),
               m_pRuntime->clock().unscaledTime()};
    m_lCalls.push_back(r);
    Respond(m_lCalls.back());
}

// A call without a callback method is recorded but gets no answer. Methods not named below receive
// the plain text "1".
void SimulatedHost::Respond(const Received& call) {
    if (call.callbackMethod.empty())
        return;
    const SimHostConfig& c = m_oConfig;
    const std::string& m = call.callMethod;
    std::string answer = "1";
    if (m == "deviceInfo") {
        Json ua = {{"platform", c.m_sPlatformCode},
                   {"sw", c.m_iScreenWidth},
                   {"sh", c.m_iScreenHeight},
                   {"apiVer", 3},
                   {"apkRelease", true},
                   {"channel", "simhost"},
                   {"createTime", "1767225600"},
                   {"logGame", c.m_bLogGame},
                   {"isOnlineServer", c.m_bOnlineServer},
                   {"manufacturer", "SimMaker"},
                   {"phoneModel", "Sim-1"},
                   {"sysVersion", "13"},
                   {"versionCode", "12"},
                   {"versionName", c.m_sVersionName},
                   {"bannerHeight", c.m_iBottomBannerHeight},
                   {"language", c.m_sLanguage},
                   {"isSafeArea", false}};
        answer = Json{{"deviceId", c.m_sDeviceId}, {"userAgent", ua}}.dump();
    } else if (m == "getLanguageInfo") {
        answer = Json{{"platform", c.m_sPlatformCode}, {"language", c.m_sLanguage}}.dump();
    } else if (m == "showRewardVideo") {
        switch (c.m_eVideo) {
            case VideoOutcome::Completed:
                answer = R"({"status":"1","msg":"success"})";
                break;
            case VideoOutcome::Skipped:
                answer = R"({"status":"1","msg":"fail"})";
                break;
            case VideoOutcome::NotShown:
                answer = R"({"status":"0","msg":"fail"})";
                break;
            case VideoOutcome::NeverAnswered:
                // Leaves without queueing, so the caller's callback is not invoked for this
                // request.
                return;
        }
    } else if (m == "showBanner") {
        // Echoes the decoded parameter back as the answer.
        answer = call.callParams;
    } else if (m == "showNativeBanner") {
        Json p = Json::parse(call.callParams, nullptr, false);
        // The caller's tag is copied into the answer; it stays 0 when the parameter is not an
        // object or holds no integer callTag.
        int tag = 0;
        if (p.is_object() && p.contains("callTag") && p["callTag"].is_number_integer())
            tag = p["callTag"].get<int>();
        answer = Json{{"width", c.m_iBannerWidth}, {"height", c.m_iBannerHeight}, {"callTag", tag}}
                     .dump();
    } else if (m == "checkPermission") {
        answer = Json{{"idfa", ""},
                      {"openudid", ""},
                      {"imei", "860000000000001"},
                      {"mac", "02:00:00:00:00:00"},
                      {"deviceIds", {{"oaid", "sim-oaid"}, {"androidId", "51a7e0f1c2d3b4a5"}}}}
                     .dump();
    } else if (m == "checkNetAvailable") {
        answer = c.m_bNetAvailable ? "1" : "0";
    } else if (m == "showNativeDialog") {
        answer = c.m_sDialogButton;
    } else if (m == "loginNative") {
        answer = Json{{"nickname", "SimPlayer"}}.dump();
    }
    AnswerRaw(call.callbackMethod, Encode(answer), c.m_dDelay);
}

void SimulatedHost::Answer(std::string handler, std::string_view text) {
    AnswerRaw(std::move(handler), Encode(text), m_oConfig.m_dDelay);
}

// Sends the text as given, without encoding it, so callers must pass text that is already encoded.
// The due time counts from now in unscaled time.
void SimulatedHost::AnswerRaw(std::string handler, std::string encodedText, double delay) {
    m_lPending.push_back(
        {m_pRuntime->clock().unscaledTime() + delay, std::move(handler), std::move(encodedText)});
}

// Due answers are moved out of the queue before any is sent, because a handler may call the host
// again and add to m_lPending. Such a new answer waits for a later flush even with zero delay.
// Answers due together go out in queue order, not by due time.
void SimulatedHost::Flush() {
    double now = m_pRuntime->clock().unscaledTime();
    std::vector<Pending> due;
    for (auto it = m_lPending.begin(); it != m_lPending.end();) {
        // The small tolerance keeps floating-point rounding from holding an answer back for
        // another frame.
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = m_lPending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) engine::host::SendMessage("NativeBridge", p.handler, p.text);
}

// Works byte by byte: '{' (0x7B) becomes %7b, a space becomes '+', and a real '+' becomes %2b so
// that Decode can tell them apart.
std::string SimulatedHost::Encode(std::string_view text) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    // Unsigned, so bytes from 0x80 up shift to a valid index into kHex instead of a negative one.
    for (unsigned char ch : text) {
        bool keep =
            (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
            std::string_view("!()*-._").find(static_cast<char>(ch)) != std::string_view::npos;
        if (keep)
            out.push_back(static_cast<char>(ch));
        else if (ch == ' ')
            out.push_back('+');
        else
            out += {'%', kHex[ch >> 4], kHex[ch & 15]};
    }
    return out;
}

// Undoes Encode and accepts hex digits in either case. "a+b%7B" gives "a b{"; a broken escape
// gives no result at all, not a partial text.
std::optional<std::string> SimulatedHost::Decode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%') {
            // Two digits must follow the '%': "%4" has size 2, so 0 + 2 >= 2 and decoding fails,
            // while "%41" passes.
            if (i + 2 >= text.size())
                return std::nullopt;
            int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace game::native
