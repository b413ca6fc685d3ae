#pragma once

#include <optional>
#include <string>

#include "native/NativeRecords.h"
#include "net/UserModel.h"

namespace game::net {

// The device, login and attribution records the event log and the requests read. The login and
// attribution records are kept in the settings store as JSON; the login token is stored
// encrypted (SecureTokenStore).
class LogDataManager {
public:
    static inline const std::string kUserInfoKey = "Prefs_UserInfo";
    static inline const std::string kCidKey = "Prefs_CidData";
    static inline const std::string kAppEntryKey = "Prefs_App_Entry";

    static LogDataManager* getInstance();

    std::optional<native::DeviceModel> deviceModel;

    // Caches u; a present record is also stored (its token sealed) and the store flushed.
    void SaveUserInfo(const std::optional<UserModel>& u);
    // The cached record, else the stored one (a clear token of older data is accepted).
    std::optional<UserModel> GetUserInfo();
    void SaveDeviceInfo(const std::optional<native::DeviceModel>& d) { deviceModel = d; }
    const std::optional<native::DeviceModel>& GetDeviceInfo() const { return deviceModel; }
    // Caches c and stores it as received (none stores an empty text).
    void SaveCid(const std::optional<native::CidModel>& c);
    // The cached record, else the stored one, else a new empty record (not cached).
    native::CidModel GetCidModel();
    void ClearData() { SaveCid(std::nullopt); }

    // Forgets the in-memory copies (as a restarted game would); for tests.
    void ForgetCache();

private:
    std::optional<native::CidModel> cidModel;
    std::optional<UserModel> userInfo;
};

}  // namespace game::net
