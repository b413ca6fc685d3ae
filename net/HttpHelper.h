#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "net/HttpParams.h"

namespace Components::NetWork {

// A plain client that hands back the raw body, on the scene object "HttpHelper". It has no
// error path: a failed request delivers whatever body there is (often none).
class HttpHelper : public engine::Component {
    TC_COMPONENT(HttpHelper)

public:
    static inline const std::string OBJECT_NAME = "HttpHelper";

    enum class MethodType { GET = 0, POST = 1 };
    struct DownloadHanlderType {
        static constexpr const char* kHttpTEXT = "TEXT";
        static constexpr const char* kHttpBYTE = "BYTE";
    };

    // The body as text ("TEXT"), as bytes ("BYTE"), or nothing for any other type.
    using Body = std::variant<std::monostate, std::string, std::vector<uint8_t>>;
    using Callback = std::function<void(const Body&)>;

    static HttpHelper* getInstance();

    void Get(const std::string& url, const std::optional<HttpParams>& form, Callback callback);
    void Post(const std::string& url, const std::optional<HttpParams>& form, Callback callback);
    void Get(engine::Component* runner, const std::string& url,
             const std::optional<HttpParams>& form, Callback callback,
             const std::string& responseType = DownloadHanlderType::kHttpTEXT);
    void Post(engine::Component* runner, const std::string& url,
              const std::optional<HttpParams>& form, Callback callback,
              const std::string& responseType = DownloadHanlderType::kHttpTEXT);
    // The answer comes only while `runner` still exists.
    void Request(engine::Component* runner, const std::string& url, MethodType method,
                 const std::optional<HttpParams>& form, Callback callback,
                 const std::string& responseType);

    // Every entry, a missing value written empty; unencoded (the transport encodes).
    static std::string CreateGetData(const std::string& url, const std::optional<HttpParams>& form);
};

}  // namespace Components::NetWork
