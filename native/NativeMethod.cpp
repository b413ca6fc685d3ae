/*
 * Serialises one host call into its JSON envelope by joining strings, URL-encoding the parameter
 * text and logging the call unless it is marked secret.
 */
#include "native/NativeMethod.h"

#include "engine/log/Log.h"
#include "native/ConstValue.h"
#include "native/UrlCodec.h"

namespace game::native {

std::string NativeMethod::toJsonString() {
    std::string encoded;
    if (ConstValue::isIOS()) {
        std::string escaped;
        escaped.reserve(callParams.size());
        for (char c : callParams) {
            // With this step {"a":1} becomes {\"a\":1} before it is URL-encoded.
            if (c == '"')
                escaped.push_back('\\');
            escaped.push_back(c);
        }
        callParams = std::move(escaped);
        for (char c : UrlEncode(callParams)) {
            if (c == '+')
                encoded += "%20";
            else
                encoded.push_back(c);
        }
    } else {
        encoded = UrlEncode(callParams);
    }
    std::string json;
    // The fixed punctuation and member names take 53 characters, so 64 plus the variable parts
    // avoids growing the string.
    json.reserve(64 + callMethod.size() + encoded.size() + callbackMethod.size());
    json += "{\"callMethod\":\"";
    json += callMethod;
    json += "\",\"callParams\":\"";
    json += encoded;
    json += "\",\"callbackMethod\":\"";
    json += callbackMethod;
    json += "\"}";
    if (secretParams)
        engine::log::Info("NativeMethod -> callParams : (withheld) , json : (withheld, {} {})",
                          callMethod, callbackMethod);
    else
        engine::log::Info("NativeMethod -> callParams : {} , json : {}", callParams, json);
    return json;
}

}  // namespace game::native
