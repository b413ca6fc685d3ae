/*
 * Splits a server reply into code, message and the JSON text of its data, which the BaseModel
 * template then decodes into its own type. Parse and type errors are caught here and become a
 * false result with a reason.
 */
#include "net/BaseModel.h"

#include "net/ReplyJson.h"

namespace Components::NetWork {

bool detail::ParseEnvelope(std::string_view text, int& code, std::string& msg,
                           std::optional<std::string>& data, std::string* error) {
    try {
        auto j = game::net::reply::Parse(text);
        if (!j.is_object())
            throw std::runtime_error("the reply is not a JSON object");
        // A missing or null member keeps these values, so code 0 also stands for "no code sent".
        code = 0;
        msg.clear();
        data.reset();
        if (auto it = j.find("code"); it != j.end() && !it->is_null())
            code = it->get<int>();
        if (auto it = j.find("msg"); it != j.end() && !it->is_null())
            msg = it->get<std::string>();
        // Turned back into text so that the FromJson of the wanted type can read it.
        if (auto it = j.find("data"); it != j.end() && !it->is_null())
            data = it->dump();
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

bool FromJson(std::string_view text, AnyJson&, std::string* error) {
    // The depth is tested first, so the parser is not run on text that fails that limit.
    if (engine::JsonDepthWithin(text) && nlohmann::json::accept(text))
        return true;
    if (error)
        *error = "the reply is not JSON";
    return false;
}

}  // namespace Components::NetWork
