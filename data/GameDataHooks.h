#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace game {

class LocalGameData;

// What the player record needs from the layers above it, and how it tells them about changes.
// The record sits below the application shell and the configuration tables, so it cannot call
// them; they fill these in at start-up instead.
//
// Publishing: every economy operation that "publishes the record" calls Publish. The message
// bus installs one subscriber here that forwards the record to its subscribers of type
// LocalGameData (no channel); tests and tools may subscribe directly. Subscribers run on the
// publishing thread (the main thread); one that throws is logged and the others still run;
// subscribing and unsubscribing during a dispatch is allowed.
class GameDataHooks {
public:
    using RecordHandler = std::function<void(LocalGameData&)>;
    static int Subscribe(RecordHandler handler);
    static void Unsubscribe(int id);
    static void Publish(LocalGameData& record);

    // The device id the player number is derived from (the application's device id setting).
    // Unset or empty: the record keeps the placeholder number.
    static void SetDeviceIdSource(std::function<std::string()> source);
    static std::string DeviceId();

    // True in the Ruveda edition; a new record then starts in English instead of Simplified
    // Chinese. Unset: the general edition.
    static void SetEditionSource(std::function<bool()> isHwApp);
    static bool IsHwApp();

    // `starNum` of a user level in the user-level table: the stars needed to leave that level.
    // Unset: the configuration's user-level table (std::out_of_range for a level it lacks).
    static void SetStarNumSource(std::function<int32_t(int32_t)> starNum);
    static int32_t StarNum(int32_t userLevel);

    // Told when saves of the record have failed several times in a row (the shell shows a
    // toast). Unset: only logged.
    static void SetSaveFailedHandler(std::function<void()> handler);
    static void SaveFailed();

    // Back to the unset state (tests).
    static void ResetSources();
};

}  // namespace game
