#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace game {

// The level's sound effects by resource path, played on the action player.
namespace GameSounds {
inline constexpr const char* FailedAudio = "Audio/失败提示音效";
inline constexpr const char* ButtonClickAudio = "Audio/按钮点击音效";
inline constexpr const char* GetStarAudio = "Audio/星星收集音效";
inline constexpr const char* ModelClickAudio = "Audio/物件点击整理音效";
inline constexpr const char* BackgroundAudio = "Audio/背景音乐";
inline constexpr const char* SuccessAudio = "Audio/胜利提示音效";

// Plays one action sound (the audio manager's action player).
void PlayAction(std::string_view path);
// Where the sounds go; tests record them. Unset: the audio manager.
void SetPlayer(std::function<void(std::string_view)> player);
}  // namespace GameSounds

}  // namespace game
