#pragma once

#include <optional>
#include <string>

#include "native/NativeRecords.h"

namespace game::native {

// Builders of the native dialogs the game shows. Texts are looked up by key in the translation
// service; a key it cannot give leaves that text absent.
class NDlgUtils {
public:
    static inline const std::string kLeftColor = "#035996";
    static inline const std::string kRightColor = "#A63608";

    // Font markup when native; the text unchanged otherwise.
    static std::string GetHtmlText(const std::string& color, const std::string& text);

    static NativeDialog GetClickSearchIconDlg();
    static NativeDialog GetClickBackIconDlg();
    static NativeDialog GetClickResetIconDlg();
    static NativeDialog GetClickContinueIconDlg();
    static NativeDialog GetExitAppDlg();
};

}  // namespace game::native
