/*
 * Keeps the login and attribution records in memory, backed by JSON text in the settings store.
 * Reads try memory first and fill it from the store; saves update memory, then write and flush.
 * The login token is clear in memory and sealed in the store.
 */
#include "net/LogDataManager.h"

#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "net/SecureTokenStore.h"

namespace game::net {

LogDataManager* LogDataManager::getInstance() {
    static LogDataManager mInstance;
    return &mInstance;
}

void LogDataManager::SaveUserInfo(const std::optional<UserModel>& u) {
    // With none, only this cache is cleared; the stored text stays and the next GetUserInfo reads
    // it.
    userInfo = u;
    if (!u)
        return;
    // Sealing works on a copy, so the cached record keeps the clear token.
    UserModel stored = *u;
    if (!stored.token.empty()) {
        try {
            stored.token = SecureTokenStore::Seal(u->token);
        } catch (const std::exception& e) {
            // Never fall back to the clear token; the next start logs in again.
            engine::log::Warn("login token not stored: {}", e.what());
            stored.token.clear();
        }
    }
    engine::Settings::SetString(kUserInfoKey, ToJson(stored));
    engine::Settings::Save();
}

std::optional<UserModel> LogDataManager::GetUserInfo() {
    if (userInfo)
        return userInfo;
    std::string text = engine::Settings::GetString(kUserInfoKey, "");
    if (text.empty())
        return std::nullopt;
    UserModel u;
    std::string error;
    if (!FromJson(text, u, &error)) {
        engine::log::Warn("stored login record unreadable: {}", error);
        return std::nullopt;
    }
    if (auto clear = SecureTokenStore::Open(u.token)) {
        u.token = *clear;
    } else {
        engine::log::Warn("stored login token could not be decrypted; it is dropped");
        // The rest of the record is kept and cached with an empty token.
        u.token.clear();
    }
    userInfo = u;
    return userInfo;
}

void LogDataManager::SaveCid(const std::optional<native::CidModel>& c) {
    cidModel = c;
    engine::Settings::SetString(kCidKey, c ? ToJson(*c) : std::string());
    engine::Settings::Save();
}

native::CidModel LogDataManager::GetCidModel() {
    if (cidModel)
        return *cidModel;
    std::string text = engine::Settings::GetString(kCidKey, "");
    native::CidModel c;
    if (!text.empty() && FromJson(text, c)) {
        cidModel = c;
        return c;
    }
    // Whatever a failed parse left in `c` is not returned.
    return native::CidModel{};
}

void LogDataManager::ForgetCache() {
    cidModel.reset();
    userInfo.reset();
    deviceModel.reset();
}

}  // namespace game::net
