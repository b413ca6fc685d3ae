#pragma once

// An in-process stand-in for the native host application: on a desktop, the game's host when
// one is chosen (`--simulate-host MODE`), and the host of the tests. While it lives, the engine
// reports the chosen native platform, every call of the host interop reaches it, and it answers the
// calls that expect an answer the way the real host does: a URL-encoded text sent to the scene
// object "NativeBridge", naming the handler given as the call's callbackMethod, after a delay of
// real time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/HostInterop.h"

namespace engine {
class Runtime;
}

namespace game::native {

enum class VideoOutcome { Completed, Skipped, NotShown, NeverAnswered };

struct SimHostConfig {
    engine::host::Platform m_ePlatform = engine::host::Platform::Android;
    double m_dDelay = 0.25;  // seconds of real time before an answer is sent
    VideoOutcome m_eVideo = VideoOutcome::Completed;
    // Native banner answer, in screen pixels.
    int m_iBannerWidth = 1080;
    int m_iBannerHeight = 300;
    bool m_bNetAvailable = true;
    // Platform code of the language and device records ("gnandroid", "hwandroid", ...).
    std::string m_sPlatformCode = "gnandroid";
    std::string m_sLanguage = "zh-cn";
    // Device record.
    std::string m_sDeviceId = "SIMHOST0000000000000000000000000000000000000000";
    int m_iScreenWidth = 1080;
    int m_iScreenHeight = 1920;
    int m_iBottomBannerHeight = 0;
    bool m_bOnlineServer = false;
    bool m_bLogGame = true;
    std::string m_sVersionName = "1.2.0";
    // extraData of the button the simulated player presses in a native dialog.
    std::string m_sDialogButton = "right";

    // "complete" | "skip" | "noshow" | "silent", then comma-separated options:
    //   delay=SECONDS  os=android|ios  platform=CODE  lang=CODE  banner=WxH  net=0|1
    //   online=0|1  bottombanner=PIXELS  screen=WxH
    // e.g. "skip,os=ios,platform=hwios,delay=0.5". Throws std::invalid_argument on a bad mode.
    static SimHostConfig FromMode(std::string_view mode);
};

class SimulatedHost {
public:
    // The settings key that selects the simulated host by mode (see FromMode).
    static inline const std::string kSettingKey = "SimulateHost";

    // Attaches to the current runtime; must be destroyed before it.
    explicit SimulatedHost(SimHostConfig config = {});
    ~SimulatedHost();
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    // A host for the mode stored under kSettingKey, or none when the setting is empty.
    static std::unique_ptr<SimulatedHost> FromSetting();

    SimHostConfig& config() { return m_oConfig; }

    struct Received {
        std::string envelope;
        std::string callMethod;
        std::string callParams;  // decoded
        std::string callbackMethod;
        double realTime = 0;
    };
    const std::vector<Received>& Calls() const { return m_lCalls; }
    size_t CountOf(std::string_view callMethod) const;
    const Received* LastCall(std::string_view callMethod) const;
    // Calls that were not a well-formed envelope.
    const std::vector<std::string>& Malformed() const { return m_lMalformed; }
    // Every host interop call, envelope or not ("target.method(args)").
    const std::vector<std::string>& RawCalls() const { return m_lRawCalls; }

    // Sends `text` (URL-encoded here) to a handler after the configured delay, as an
    // unprompted message of the host.
    void Answer(std::string handler, std::string_view text);
    // Sends an already encoded (or deliberately broken) text.
    void AnswerRaw(std::string handler, std::string encodedText, double delay);
    size_t PendingCount() const { return m_lPending.size(); }

    // The host's own form URL coding (kept apart from the game's on purpose).
    static std::string Encode(std::string_view text);
    static std::optional<std::string> Decode(std::string_view text);

private:
    struct Pending {
        double due;
        std::string handler;
        std::string text;
    };

    std::string OnCall(const engine::host::Call& call);
    void OnEnvelope(const std::string& envelope);
    void Respond(const Received& call);
    void Flush();

    SimHostConfig m_oConfig;
    engine::Runtime* m_pRuntime;
    int m_iHook = 0;
    engine::host::CallHook m_fnPreviousHook;
    engine::host::Platform m_ePreviousPlatform;
    std::vector<Received> m_lCalls;
    std::vector<std::string> m_lMalformed;
    std::vector<std::string> m_lRawCalls;
    std::vector<Pending> m_lPending;
};

}  // namespace game::native
