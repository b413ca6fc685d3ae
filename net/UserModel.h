#pragma once

#include <string>
#include <string_view>

#include "native/NativeRecords.h"  // CidModel, DeviceModel

namespace game::net {

// The login reply's data and the stored login record. Members are written in this order.
struct UserModel {
    std::string token;
    std::string uuid;
    std::string gold;
    std::string avatar;
    std::string nickname;
    int visitor = 0;
    std::string account;
    int newUser = 0;
    std::string create_time;
    std::string fu;
};

std::string ToJson(const UserModel& record);
// Members matched by name; a missing or null member keeps its default. Fails (leaving `out`
// alone) on text that is not a JSON object or a member of the wrong type.
bool FromJson(std::string_view text, UserModel& out, std::string* error = nullptr);

}  // namespace game::net
