#pragma once

// The interface languages of the game and where the current one is kept.

#include <functional>

namespace game {

// The game's language numbers, stored in the player record.
enum class Localization : int { EN_US = 0, ZH_CN = 1, JA_JP = 2, ZH_TW = 3 };

// The current language lives in the player record (`_CurLocalization`). The record binds these
// accessors when it is made; until then a process-wide value stands in, starting at ZH_CN, the
// default of a new record in the general edition. Reads happen at every text lookup.
void BindCurrentLanguage(std::function<int()> get, std::function<void(int)> set);
void UnbindCurrentLanguage();
int CurrentLanguage();
void SetCurrentLanguage(int value);

// The drop-down choice of the language page: 0 EN_US, 1 ZH_CN, 2 JA_JP, 3 ZH_TW; any other
// value leaves the language unchanged. Either way the language-changed handlers then run in
// the order they were added (the shell publishes 0 on "UpdateLanguage" from one), also when
// the same language is chosen again. The record is not saved here; the language goes out with
// its next save.
void SelectLanguage(int value);
int AddLanguageChangedHandler(std::function<void()> handler);
void RemoveLanguageChangedHandler(int id);

// Code of a game language for the framework translation service ("en", "zh-cn", "jp", "tw");
// values outside 0..3 read as Traditional Chinese, like the text lookup.
const char* FrameworkLanguageCode(int localization);

}  // namespace game
