#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Components::NetWork {

// The reply envelope of the game's servers. `data` is decoded into T with the ADL-found
// `bool FromJson(std::string_view, T&, std::string* error)`.
template <class T>
struct BaseModel {
    int code = 0;
    std::string msg;
    std::optional<T> data;

    bool IsSuccess() const { return code == 1 && data.has_value(); }
};

namespace detail {
// Splits an envelope; `data` receives the JSON text of the member, none when missing or null.
bool ParseEnvelope(std::string_view text, int& code, std::string& msg,
                   std::optional<std::string>& data, std::string* error);
}  // namespace detail

template <class T>
bool FromJson(std::string_view text, BaseModel<T>& out, std::string* error = nullptr) {
    BaseModel<T> model;
    std::optional<std::string> data;
    if (!detail::ParseEnvelope(text, model.code, model.msg, data, error))
        return false;
    if (data) {
        T value;
        if (!FromJson(std::string_view(*data), value, error))
            return false;
        model.data = std::move(value);
    }
    out = std::move(model);
    return true;
}

// A reply whose content nobody reads; any JSON document decodes into it.
struct AnyJson {};
bool FromJson(std::string_view text, AnyJson& out, std::string* error = nullptr);

}  // namespace Components::NetWork
