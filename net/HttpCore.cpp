/*
 * Turns a built client into one web request and routes the answer back to its callbacks.
 * StartRequest merges the shared public parameters into the client's own, runs the before-request
 * callback, sends, and counts the request as in flight until its answer arrives. The answer
 * handler then reports a failure or has the client decode the body. The log helpers replace token
 * values with a mask before parameters and bodies are written out. A process-wide offline flag is
 * tested before any request is built.
 */
#include "net/HttpCore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/JsonGuard.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "native/GlobalConst.h"

namespace Components::NetWork {

using engine::net::WebRequest;
using engine::net::WebRequestResult;

std::string detail::ApiHost() {
    return game::native::GlobalConst::GetApiHost();
}

// shared_from_this needs a client already owned by a shared_ptr, as Build() returns; a client on
// the stack would throw std::bad_weak_ptr here.
void NetClientBase::Start() {
    HttpCore::getInstance()->StartRequest(shared_from_this());
}

namespace {

engine::Ref<HttpCore> s_oInstance;

// An empty callback is skipped. A std::exception is logged and stops here, so a failure callback
// that throws does not keep after-response from running.
template <class F, class... A>
void Invoke(const F& fn, const char* what, A&&... args) {
    if (!fn)
        return;
    try {
        fn(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        engine::log::Error("Request {} callback failed: {}", what, e.what());
    }
}

HttpParams MaskedParams(const HttpParams& params) {
    HttpParams out;
    // An entry without a value stays without one, so CreateGetData still leaves it out of the
    // logged URL.
    for (auto& [k, v] : params) out.Set(k, k == "token" && v ? HttpCore::TOKEN_MASK : v);
    return out;
}

void MaskTokens(nlohmann::json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // A non-null token is replaced whole, whatever its JSON type; a null one stays, so the
            // log still shows that it was missing.
            if (it.key() == "token" && !it.value().is_null())
                it.value() = HttpCore::TOKEN_MASK;
            else
                MaskTokens(it.value());
        }
    } else if (j.is_array()) {
        for (auto& e : j) MaskTokens(e);
    }
}

// The lead byte carries the top bits and each following byte six more. U+20AC takes the three-byte
// branch: 0xE0|2, 0x80|2, 0x80|0x2C, giving E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads exactly four hex digits from `at`, or returns -1 when fewer remain or one is not hex.
// "00e9" gives 14 * 16 + 9 = 233.
int Hex4(const std::string& s, size_t at) {
    if (at + 4 > s.size())
        return -1;
    int v = 0;
    for (size_t i = at; i < at + 4; ++i) {
        char c = s[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

}  // namespace

std::string detail::ResolveUnicodeEscapes(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        // An escaped backslash is copied as a pair and stepped over; otherwise its second half
        // could join a following "u0041" and be decoded as an escape the text never had.
        if (text[i + 1] == '\\') {
            out += "\\\\";
            ++i;
            continue;
        }
        int cp = text[i + 1] == 'u' ? Hex4(text, i + 2) : -1;
        if (cp < 0) {
            out += text[i];
            continue;
        }
        size_t used = 6;
        uint32_t code = static_cast<uint32_t>(cp);
        if (code >= 0xD800 && code <= 0xDBFF && i + 12 <= text.size() &&
            text.compare(i + 6, 2, "\\u") == 0) {
            int lo = Hex4(text, i + 8);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(lo) - 0xDC00);
                used = 12;
            }
        }
        if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;  // a lone surrogate
        AppendUtf8(out, code);
        // One less than the escape's length, because the loop's ++i adds the last step.
        i += used - 1;
    }
    return out;
}

std::string detail::ParamsForLog(const HttpParams& params) {
    std::string out;
    bool first = true;
    for (auto& [k, v] : params) {
        if (!first)
            out += '&';
        first = false;
        out += k;
        out += '=';
        if (v)
            out += k == "token" ? HttpCore::TOKEN_MASK : *v;
    }
    return out;
}

std::string detail::BodyForLog(const std::string& body) {
    // Parsing with exceptions off yields a discarded value for bad JSON. A body that fails the
    // depth check gets the same value without being parsed, so both take the text scan below.
    auto j = engine::JsonDepthWithin(body) ? nlohmann::json::parse(body, nullptr, false)
                                           : nlohmann::json(nlohmann::json::value_t::discarded);
    if (!j.is_discarded()) {
        MaskTokens(j);
        // The replace handler keeps dump from throwing on bytes that are not valid UTF-8.
        return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // Not JSON: mask every "token" : "..." by hand.
    std::string masked;
    size_t pos = 0;
    while (true) {
        size_t key = body.find("\"token\"", pos);
        if (key == std::string::npos)
            break;
        size_t i = key + 7;
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        // Without a colon this "token" is not a member name, so the text is copied and the search
        // resumes behind it.
        if (i >= body.size() || body[i] != ':') {
            masked.append(body, pos, i - pos);
            pos = i;
            continue;
        }
        ++i;
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        if (i >= body.size() || body[i] != '"') {
            masked.append(body, pos, i - pos);
            pos = i;
            continue;
        }
        size_t end = i + 1;
        while (end < body.size() && body[end] != '"') end += body[end] == '\\' ? 2 : 1;
        masked.append(body, pos, i - pos);
        masked += "\"" + HttpCore::TOKEN_MASK + "\"";
        // An unterminated string, or one ending in a backslash, leaves `end` at or past the body's
        // size; the clamp keeps the final append in range.
        pos = std::min(end + 1, body.size());
    }
    masked.append(body, pos, std::string::npos);
    return ResolveUnicodeEscapes(masked);
}

// Tries the cached reference, then an existing scene object, then creates one, so a component
// already placed on that object is reused.
HttpCore* HttpCore::getInstance() {
    if (auto* core = s_oInstance.Get())
        return core;
    engine::GameObject* go = engine::GameObject::Find(NET_NAME);
    if (!go) {
        go = engine::GameObject::Create(NET_NAME);
        engine::DontDestroyOnLoad(go);
    }
    auto* core = go->GetComponent<HttpCore>();
    if (!core)
        core = go->AddComponent<HttpCore>();
    s_oInstance = core;
    return core;
}

void HttpCore::InitPublicParams(const std::optional<HttpParams>& params) {
    if (!params)
        return;
    for (auto& [k, v] : *params) mPublicParams.Set(k, v);
}

HttpCore* HttpCore::AppendPublicParams(const std::string& key, std::optional<std::string> value) {
    mPublicParams.Set(key, std::move(value));
    return this;
}

// The request's own entry wins even when it has no value. A key set to none therefore suppresses
// the public parameter, since CreatePostData then drops it.
void HttpCore::AppendPublicParams(HttpParams& params) const {
    for (auto& [k, v] : mPublicParams)
        if (!params.Contains(k))
            params.Set(k, v);
}

std::string HttpCore::CreateGetData(const std::string& url, const std::optional<HttpParams>& form) {
    std::string query;
    if (form)
        for (auto& [k, v] : *form)
            if (v)
                query += k + "=" + *v + "&";
    // For "/p" with a=1, b missing and c=2 this builds "/p?a=1&c=2&", and the loop below trims the
    // last '&'. With no entries "/p" becomes "/p?".
    std::string out = url + (url.find('?') == std::string::npos ? "?" : "&") + query;
    while (!out.empty() && out.back() == '&') out.pop_back();
    return out;
}

engine::net::FormFields HttpCore::CreatePostData(const std::optional<HttpParams>& form) {
    engine::net::FormFields fields;
    // Only missing values are dropped; an empty string is still sent as a field.
    if (form)
        for (auto& [k, v] : *form)
            if (v)
                fields.emplace_back(k, *v);
    return fields;
}

namespace {
bool g_offline = false;
}  // namespace

void HttpCore::SetOffline(bool offline) {
    g_offline = offline;
}

bool HttpCore::Offline() {
    return g_offline;
}

void HttpCore::StartRequest(const std::shared_ptr<NetClientBase>& client) {
    if (!client || client->GetUrl().empty())
        return;
    // Returns before the merge, the before-request callback and the in-flight count, so none of
    // them sees an offline request.
    if (g_offline) {
        engine::log::Debug("Request not sent ({}): {}", OFFLINE_MSG, client->GetUrl());
        Invoke(client->OnFailure(), "failure", OFFLINE_CODE, OFFLINE_MSG);
        Invoke(client->OnAfterResponse(), "after-response");
        return;
    }
    auto& params = client->GetParams();
    if (!params)
        params.emplace();
    if (client->HasPublicParams())
        AppendPublicParams(*params);
    // Runs before the fields are built, so a change it makes to the client's parameters is still
    // sent.
    Invoke(client->OnBeforeRequest(), "before-request");

    const std::string& url = client->GetUrl();
    std::shared_ptr<WebRequest> request;
    std::string logUrl;
    switch (client->GetMethod()) {
        case HttpMethod::POST:
            logUrl = url;
            request = WebRequest::Post(url, CreatePostData(params));
            engine::log::Info("Request Post Url : {}, Params : {}", url,
                              detail::ParamsForLog(*params));
            break;
        case HttpMethod::GET:
            // The masked copy serves only the log; the request below gets the real values.
            logUrl = CreateGetData(url, MaskedParams(*params));
            request = WebRequest::Get(url, CreatePostData(params));
            engine::log::Info("Request Get Url : {}", logUrl);
            break;
        default:
            // Thrown to the caller before the in-flight count is raised, so the count stays right.
            throw std::out_of_range("http method not support");
    }
    request->SetTimeout(mTimeOut);
    request->SetMaxBodyBytes(client->MaxReplyBytes());
    ++m_iInFlight;
    engine::Ref<HttpCore> self(this);
    // The captured shared_ptr keeps the client alive until the answer, so callers may drop theirs
    // after Post() or Get().
    request->Send([self, client, logUrl](WebRequest& r) {
        auto* core = self.Get();
        if (!core)
            return;  // the runner is gone: so is everything that asked
        // Lowered before any callback runs, so InFlight() read from one no longer counts this
        // request.
        --core->m_iInFlight;
        if (r.result() != WebRequestResult::Success) {
            Invoke(client->OnFailure(), "failure", static_cast<int64_t>(r.responseCode()),
                   r.error());
            Invoke(client->OnAfterResponse(), "after-response");
            engine::log::Warn("Request Error Msg : {}, Code : {}",
                              detail::ResolveUnicodeEscapes(r.error()), r.responseCode());
            return;
        }
        const std::string& body = r.text();
        if (body.empty()) {
            Invoke(client->OnFailure(), "failure", HttpError::RESPONSE_NULL_CODE,
                   std::string(HttpError::RESPONSE_NULL_MSG));
            Invoke(client->OnAfterResponse(), "after-response");
            return;
        }
        try {
            client->DeliverBody(body);
        } catch (const std::exception& e) {
            engine::log::Error("Request Result Error : {}, Url : {}", e.what(), logUrl);
            return;
        }
        Invoke(client->OnAfterResponse(), "after-response");
        engine::log::Info("Request Result : {}", detail::BodyForLog(body));
    });
}

}  // namespace Components::NetWork
