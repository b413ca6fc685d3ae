/*
 * Assembles ready-to-send dialog records from translation keys. The public builders start from a
 * shared base with title, content and close parts, then add buttons whose labels are translated
 * and wrapped in colour markup. Translation happens while a dialog is being built, so its texts
 * are fixed from then on.
 */
#include "native/NDlgUtils.h"

#include "native/ConstValue.h"
#include "native/NativeUiHooks.h"

namespace game::native {
namespace {

OptText Text(const char* key) {
    return NativeUiHooks::Instance().Translate(key);
}

// A missing translation stays absent here; wrapping it anyway would give a button an empty font
// tag for a label.
OptText Html(const std::string& color, const char* key) {
    OptText t = Text(key);
    if (!t)
        return std::nullopt;
    return NDlgUtils::GetHtmlText(color, *t);
}

NativeDialog Base(DialogContent content) {
    return NativeDialog::Create()
        .SetTitleInfo(DialogTitle::Create().SetTitle(Text("ndlg_title_tip")))
        .SetContentInfo(std::move(content))
        .SetCloseInfo(DialogClose::Create());
}

// The extra data "left" or "right" tells the two buttons apart, independent of their translated
// labels.
DialogButton Left(const char* key) {
    return DialogButton::Create().SetStyle("blue").SetExtraData("left").SetText(
        Html(NDlgUtils::kLeftColor, key));
}

DialogButton Right(const char* key) {
    return DialogButton::Create().SetStyle("yellow").SetExtraData("right").SetText(
        Html(NDlgUtils::kRightColor, key));
}

NativeDialog TwoButtons(const char* contentKey, const char* leftKey, const char* rightKey) {
    return Base(DialogContent::Create().SetContent(Text(contentKey)))
        .SetLeftBtnInfo(Left(leftKey))
        .SetRightBtnInfo(Right(rightKey));
}

}  // namespace

std::string NDlgUtils::GetHtmlText(const std::string& color, const std::string& text) {
    if (!ConstValue::IsNativePlatform())
        return text;
    return "<font color='" + color + "'>" + text + "</font>";
}

NativeDialog NDlgUtils::GetClickSearchIconDlg() {
    return Base(DialogContent::Create().SetIcon("search").SetContent(Text("ndlg_find_desc")))
        .SetLeftBtnInfo(Left("ndlg_btn_giveup_get"))
        .SetRightBtnInfo(Right("ndlg_btn_confirm_get").ShowVideoIcon(true));
}

NativeDialog NDlgUtils::GetClickBackIconDlg() {
    return TwoButtons("ndlg_quit_sticker_desc", "ndlg_btn_cancel", "ndlg_btn_confirm");
}

NativeDialog NDlgUtils::GetClickResetIconDlg() {
    return TwoButtons("ndlg_reset_sticker", "ndlg_btn_cancel", "ndlg_btn_confirm");
}

// Sets a right button but no left one, so this dialog offers a single choice.
NativeDialog NDlgUtils::GetClickContinueIconDlg() {
    return Base(DialogContent::Create().SetContent(Text("ndlg_goon_sticker_desc")))
        .SetStyle("complete")
        .SetRightBtnInfo(Right("ndlg_btn_continue_sticker"));
}

// Here the left button leaves and the right one stays, whereas in the back and reset dialogs the
// right button confirms. Code acting on "left" or "right" must know which dialog was shown.
NativeDialog NDlgUtils::GetExitAppDlg() {
    return TwoButtons("ndlg_quit_app_desc", "ndlg_btn_leave", "ndlg_btn_remain");
}

}  // namespace game::native
