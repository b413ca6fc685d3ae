/*
 * Turns each host operation into a NativeMethod holding an operation name, a parameter text and,
 * where an answer is wanted, a handler name. callNative serialises it and gameCallAndroid passes
 * the resulting text to the host's single static entry. The answer arrives later as a separate
 * message to NativeBridge.
 */
#include "native/NativeInterfaceImpl.h"

#include "native/NativeMethod.h"

namespace game::native {

NativeInterfaceImpl::NativeInterfaceImpl() : mNative(kHostClass) {}

// The whole envelope travels as one string argument, so a new operation needs no new entry point
// on the host side.
void NativeInterfaceImpl::gameCallAndroid(const std::string& jsonParams) {
    mNative.CallStatic("gameCallAndroid", {jsonParams});
}

// Takes its own copy because toJsonString may rewrite callParams. It also writes the log line, so
// secretParams must be set before this call.
void NativeInterfaceImpl::callNative(NativeMethod method) {
    gameCallAndroid(method.toJsonString());
}

void NativeInterfaceImpl::showRewardVideo() {
    callNative({"showRewardVideo", "", "showRewardVideoCallback"});
}
void NativeInterfaceImpl::showBanner(const std::string& param) {
    // The handler name has to match the NativeBridge table exactly, including the capital B in the
    // middle.
    callNative({"showBanner", param, "bannerCallBack"});
}
void NativeInterfaceImpl::showNativeDialog(const std::string& dialogInfo) {
    callNative({"showNativeDialog", dialogInfo, "showNativeDialogCallback"});
}
void NativeInterfaceImpl::showNativeBanner(const std::string& pointInfo) {
    // The answer is matched by its callTag, not by a single slot, so requests can overlap.
    callNative({"showNativeBanner", pointInfo, "showNativeBannerCallback"});
}
void NativeInterfaceImpl::hideNativeBanner() {
    // The two-part form leaves callbackMethod empty, which tells the host that no answer is
    // expected.
    callNative({"hideNativeBanner", ""});
}
void NativeInterfaceImpl::resetNativeBannerPos() {
    callNative({"resetNativeBannerPos", ""});
}
void NativeInterfaceImpl::showInsertVideo() {
    callNative({"showInsertVideo", ""});
}

void NativeInterfaceImpl::hideSplashMask() {
    callNative({"hideSplashMask", "", "hideSplashMaskCallback"});
}
void NativeInterfaceImpl::deviceInfo() {
    callNative({"deviceInfo", "", "deviceInfoCallback"});
}
void NativeInterfaceImpl::refreshUserInfo(const std::string& param) {
    // The user record carries the login token: it goes to the host but not into the log.
    NativeMethod m{"refreshUserInfo", param, "refreshUserInfoCallback"};
    // Neither constructor takes this flag, hence the named variable in place of a braced
    // temporary.
    m.secretParams = true;
    callNative(std::move(m));
}
void NativeInterfaceImpl::getLanguageInfo() {
    callNative({"getLanguageInfo", "", "getLanguageInfoCallback"});
}
void NativeInterfaceImpl::refreshCidInfo(const std::string& param) {
    callNative({"refreshCidInfo", param, "refreshCidInfoCallback"});
}
void NativeInterfaceImpl::launchWeb(const std::string& param) {
    callNative({"launchWeb", param});
}
void NativeInterfaceImpl::saveImage(const std::string& param) {
    callNative({"saveImage", param, "saveImageCallback"});
}
void NativeInterfaceImpl::share(const std::string& param) {
    callNative({"share", param, "shareCallback"});
}
void NativeInterfaceImpl::setting() {
    // The answer goes to changeUserCallback and so runs the changeUserBack slot; there is no
    // handler named after this operation.
    callNative({"setting", "", "changeUserCallback"});
}
void NativeInterfaceImpl::nativeToast(const std::string& msg) {
    callNative({"nativeToast", msg});
}
void NativeInterfaceImpl::loginNative() {
    callNative({"loginNative", "", "loginNativeCallback"});
}
void NativeInterfaceImpl::vibrate() {
    callNative({"vibrate", ""});
}
void NativeInterfaceImpl::joinQQGroup(const std::string& param) {
    callNative({"joinQQGroup", param});
}
void NativeInterfaceImpl::uploadFile(const std::string& param) {
    // Marked secret like the user record, so the log shows just the method names.
    NativeMethod m{"uploadFile", param, "uploadFileCallback"};
    m.secretParams = true;
    callNative(std::move(m));
}
void NativeInterfaceImpl::checkPermission(const std::string& /*param*/) {
    // The host takes no parameters for this call.
    callNative({"checkPermission", "", "checkPermissionCallback"});
}
void NativeInterfaceImpl::sendHwLog(const std::string& param) {
    callNative({"sendHwLog", param});
}
void NativeInterfaceImpl::feedback() {
    callNative({"feedback", ""});
}
void NativeInterfaceImpl::checkNetAvailable() {
    callNative({"checkNetAvailable", "", "checkNetAvailableCallback"});
}
void NativeInterfaceImpl::goMarket() {
    callNative({"goMarket", ""});
}

}  // namespace game::native
