#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/net/WebRequest.h"
#include "net/BaseModel.h"
#include "net/HttpParams.h"
#include "net/NetClient.h"

namespace Components::NetWork {

// The one request runner, on the scene object "NetComponent" (kept across scene changes). It
// adds the public parameters to requests that want them, sends with a timeout of mTimeOut
// seconds and answers on the main thread:
//   transport error or HTTP status >= 400 -> failure(code, error text), after-response
//   reply longer than the client's cap     -> failure(0, "reply larger than N bytes"), after
//   empty body                             -> failure(900001, "response is null"), after-response
//   body that does not decode              -> no callback; the serializer's error is logged
//   otherwise                              -> success(decoded), after-response
// Nothing is retried. Log lines never show a token.
class HttpCore : public engine::Component {
    TC_COMPONENT(HttpCore)

public:
    static inline const std::string NET_NAME = "NetComponent";
    // Replaces a token's value in log lines.
    static inline const std::string TOKEN_MASK = "******";

    HttpParams mPublicParams;
    int mTimeOut = 12;

    static HttpCore* getInstance();

    // Sets or replaces each entry; other public parameters stay.
    void InitPublicParams(const std::optional<HttpParams>& params);
    HttpCore* AppendPublicParams(const std::string& key, std::optional<std::string> value);
    // Copies every public parameter into `params` that it does not already have.
    void AppendPublicParams(HttpParams& params) const;

    void StartRequest(const std::shared_ptr<NetClientBase>& client);

    // The GET URL: present entries as key=value joined by '&' after '?' (or '&' when the URL
    // already has a query), unencoded; the transport encodes them when sending.
    static std::string CreateGetData(const std::string& url, const std::optional<HttpParams>& form);
    // Form fields of the present entries, in order.
    static engine::net::FormFields CreatePostData(const std::optional<HttpParams>& form);

    // Requests sent by this runner still waiting for their answer.
    size_t InFlight() const { return m_iInFlight; }

    // Offline: no server is named, so nothing leaves the machine; every request fails at once
    // with OFFLINE_CODE (its failure and after-response callbacks run inside StartRequest).
    static inline constexpr int64_t OFFLINE_CODE = 900002;
    static inline const std::string OFFLINE_MSG = "no server configured";
    static void SetOffline(bool offline);
    static bool Offline();

private:
    void OnDone(const std::shared_ptr<NetClientBase>& client, engine::net::WebRequest& request);
    size_t m_iInFlight = 0;
};

// Log helpers (public for tests).
namespace detail {
// "k=v&k2=v2" of all entries (a missing value written empty), a "token" value masked.
std::string ParamsForLog(const HttpParams& params);
// The JSON text with every member named "token" masked and \uXXXX escapes resolved.
std::string BodyForLog(const std::string& body);
// \uXXXX escapes (surrogate pairs included) resolved to UTF-8.
std::string ResolveUnicodeEscapes(const std::string& text);
}  // namespace detail

}  // namespace Components::NetWork
