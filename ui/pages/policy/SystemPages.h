#pragma once

// What closing any of the system pages does before the page goes: a paused level timer
// resumes ("SetTimerStat" false) and the native banner is hidden.

#include <string_view>

namespace engine {
class Text;
}

namespace game {

void ReleaseTimerAndBanner();
void PlayClickSound();
// The text of `key` in the current language, into `text` when there is one.
void SetCaption(engine::Text* text, std::string_view key);

}  // namespace game
