/*
 * Converts user records to JSON text and back. Writing follows the order of the list in ToJson,
 * while reading looks members up by name, so a new field has to be added to both. Faults in
 * parsing or type are thrown inside FromJson and leave it as false with an optional message.
 */
#include "net/UserModel.h"

#include "net/ReplyJson.h"

namespace game::net {

using ojson = nlohmann::ordered_json;

std::string ToJson(const UserModel& u) {
    // The ordered type keeps this order; plain nlohmann::json would sort the members by name.
    ojson j{{"token", u.token},
            {"uuid", u.uuid},
            {"gold", u.gold},
            {"avatar", u.avatar},
            {"nickname", u.nickname},
            {"visitor", u.visitor},
            {"account", u.account},
            {"newUser", u.newUser},
            {"create_time", u.create_time},
            {"fu", u.fu}};
    // Invalid UTF-8 in a field is written as the replacement character; the default handler would
    // throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {
template <class V>
void Read(const nlohmann::json& j, const char* key, V& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return;
    if constexpr (std::is_same_v<V, int>) {
        // No conversion is tried: 1.0, "1" and true are all refused.
        if (!it->is_number_integer())
            throw std::runtime_error(std::string("member ") + key + " is not an integer");
        out = it->get<int>();
    } else {
        if (!it->is_string())
            throw std::runtime_error(std::string("member ") + key + " is not a text");
        out = it->get<std::string>();
    }
}
}  // namespace

bool FromJson(std::string_view text, UserModel& out, std::string* error) {
    try {
        auto j = reply::Parse(text);
        // Without this check "[]" would pass as a record of defaults, because find on an array
        // finds nothing.
        if (!j.is_object())
            throw std::runtime_error("a user record is a JSON object");
        // Filled apart from `out`, so a fault in a late member does not leave the caller with a
        // half-read record.
        UserModel u;
        Read(j, "token", u.token);
        Read(j, "uuid", u.uuid);
        Read(j, "gold", u.gold);
        Read(j, "avatar", u.avatar);
        Read(j, "nickname", u.nickname);
        Read(j, "visitor", u.visitor);
        Read(j, "account", u.account);
        Read(j, "newUser", u.newUser);
        Read(j, "create_time", u.create_time);
        Read(j, "fu", u.fu);
        out = std::move(u);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

}  // namespace game::net
