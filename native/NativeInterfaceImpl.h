/*
 * Declares the binding that carries the NativeInterface operations to the Android host. The
 * overrides differ in the names and parameters they put in the envelope; the sending itself is
 * shared by callNative and gameCallAndroid.
 */
#pragma once

#include "engine/host/HostInterop.h"
#include "native/NativeInterface.h"

namespace game::native {

// A forward declaration is enough to declare callNative with a by-value parameter; code that
// defines or calls it must include NativeMethod.h.
struct NativeMethod;

// The Android host binding: every operation is one envelope passed to the host class's static
// entry `gameCallAndroid`.
class NativeInterfaceImpl : public NativeInterface {
public:
    // Must equal the full name of the host's class, since mNative is bound to it by this text.
    static inline const std::string kHostClass = "com.pelmora.game.AppNative";

    NativeInterfaceImpl();

    // Sends a finished envelope as it is; callNative is the way in for a call not yet serialised.
    void gameCallAndroid(const std::string& jsonParams);
    void callNative(NativeMethod method);

    void showRewardVideo() override;
    void showBanner(const std::string& param) override;
    void showNativeDialog(const std::string& dialogInfo) override;
    void showNativeBanner(const std::string& pointInfo) override;
    void hideNativeBanner() override;
    void resetNativeBannerPos() override;
    void showInsertVideo() override;

    void hideSplashMask() override;
    void deviceInfo() override;
    void refreshUserInfo(const std::string& param) override;
    void getLanguageInfo() override;
    void refreshCidInfo(const std::string& param) override;
    void launchWeb(const std::string& param) override;
    void saveImage(const std::string& param) override;
    void share(const std::string& param) override;
    void setting() override;
    void nativeToast(const std::string& msg) override;
    void loginNative() override;
    void vibrate() override;
    void joinQQGroup(const std::string& param) override;
    void uploadFile(const std::string& param) override;
    void checkPermission(const std::string& param) override;
    void sendHwLog(const std::string& param) override;
    void feedback() override;
    void checkNetAvailable() override;
    void goMarket() override;

private:
    engine::host::HostClass mNative;
};

}  // namespace game::native
