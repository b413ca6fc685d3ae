/*
 * Declares the calls the game can make to its native host, with the advertising calls split off
 * into a base of their own. Parameters travel as plain text and nothing is returned, so a caller
 * that needs a result has to store a callback in NativeBridge before calling.
 */
#pragma once

#include <string>

namespace game::native {

// The advertising operations of the native host.
class ADInterface {
public:
    // Virtual because NativeBridge owns the binding through a pointer to NativeInterface and
    // deletes it that way.
    virtual ~ADInterface() = default;
    virtual void showRewardVideo() = 0;
    virtual void showBanner(const std::string& param) = 0;
    virtual void showNativeDialog(const std::string& dialogInfo) = 0;
    virtual void showNativeBanner(const std::string& pointInfo) = 0;
    virtual void hideNativeBanner() = 0;
    virtual void resetNativeBannerPos() = 0;
    virtual void showInsertVideo() = 0;
};

// Every host operation. Each sends one envelope and returns at once; answers come back
// through NativeBridge.
class NativeInterface : public ADInterface {
public:
    // These are pure virtual, so an operation added here must be implemented in
    // NativeInterfaceImpl before createBridge can build it.
    virtual void hideSplashMask() = 0;
    virtual void deviceInfo() = 0;
    virtual void refreshUserInfo(const std::string& param) = 0;
    virtual void getLanguageInfo() = 0;
    virtual void refreshCidInfo(const std::string& param) = 0;
    virtual void launchWeb(const std::string& param) = 0;
    virtual void saveImage(const std::string& param) = 0;
    virtual void share(const std::string& param) = 0;
    virtual void setting() = 0;
    virtual void nativeToast(const std::string& msg) = 0;
    virtual void loginNative() = 0;
    virtual void vibrate() = 0;
    virtual void joinQQGroup(const std::string& param) = 0;
    virtual void uploadFile(const std::string& param) = 0;
    virtual void checkPermission(const std::string& param) = 0;
    virtual void sendHwLog(const std::string& param) = 0;
    virtual void feedback() = 0;
    virtual void checkNetAvailable() = 0;
    virtual void goMarket() = 0;
};

}  // namespace game::native
