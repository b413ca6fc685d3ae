#pragma once

// Channel names of the message bus; each value equals its name.

namespace game::EventChannel {
inline constexpr const char* StartGame = "StartGame";
inline constexpr const char* FindModelItem = "FindModelItem";
inline constexpr const char* FreezingTime = "FreezingTime";
inline constexpr const char* ShakeModel = "ShakeModel";
inline constexpr const char* SetTimerStat = "SetTimerStat";
inline constexpr const char* LevelAwardRefresh = "LevelAwardRefresh";
inline constexpr const char* UpdateLanguage = "UpdateLanguage";
}  // namespace game::EventChannel
