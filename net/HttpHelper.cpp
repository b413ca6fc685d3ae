/*
 * Sends a GET or POST and hands the raw reply to a single callback, with no decoding and no status
 * check. The Get and Post overloads all end in Request, which builds the form fields, ties the
 * answer to an owning component and converts the body to the type asked for. The shorter overloads
 * use the helper itself as owner and ask for text.
 */
#include "net/HttpHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"

namespace Components::NetWork {

namespace {
engine::Ref<HttpHelper> s_oHelper;

// Unlike HttpCore::CreatePostData, an entry without a value is kept and sent as an empty string.
engine::net::FormFields AllFields(const std::optional<HttpParams>& form) {
    engine::net::FormFields out;
    if (form)
        for (auto& [k, v] : *form) out.emplace_back(k, v.value_or(""));
    return out;
}
}  // namespace

// The reference is only a cache: when it no longer yields a component, the scene object is
// searched for and, if need be, created again.
HttpHelper* HttpHelper::getInstance() {
    if (auto* h = s_oHelper.Get())
        return h;
    engine::GameObject* go = engine::GameObject::Find(OBJECT_NAME);
    if (!go) {
        go = engine::GameObject::Create(OBJECT_NAME);
        engine::DontDestroyOnLoad(go);
    }
    auto* h = go->GetComponent<HttpHelper>();
    if (!h)
        h = go->AddComponent<HttpHelper>();
    s_oHelper = h;
    return h;
}

// For "/p" with a=1 and b missing the result is "/p?a=1&b=", where HttpCore's version would leave
// b out.
std::string HttpHelper::CreateGetData(const std::string& url,
                                      const std::optional<HttpParams>& form) {
    std::string query;
    if (form)
        for (auto& [k, v] : *form) query += k + "=" + v.value_or("") + "&";
    std::string out = url + (url.find('?') == std::string::npos ? "?" : "&") + query;
    while (!out.empty() && out.back() == '&') out.pop_back();
    return out;
}

void HttpHelper::Get(const std::string& url, const std::optional<HttpParams>& form, Callback cb) {
    Request(this, url, MethodType::GET, form, std::move(cb), DownloadHanlderType::kHttpTEXT);
}
void HttpHelper::Post(const std::string& url, const std::optional<HttpParams>& form, Callback cb) {
    Request(this, url, MethodType::POST, form, std::move(cb), DownloadHanlderType::kHttpTEXT);
}
void HttpHelper::Get(engine::Component* runner, const std::string& url,
                     const std::optional<HttpParams>& form, Callback cb, const std::string& type) {
    Request(runner, url, MethodType::GET, form, std::move(cb), type);
}
void HttpHelper::Post(engine::Component* runner, const std::string& url,
                      const std::optional<HttpParams>& form, Callback cb, const std::string& type) {
    Request(runner, url, MethodType::POST, form, std::move(cb), type);
}

void HttpHelper::Request(engine::Component* runner, const std::string& url, MethodType method,
                         const std::optional<HttpParams>& form, Callback callback,
                         const std::string& responseType) {
    std::shared_ptr<engine::net::WebRequest> request;
    if (method == MethodType::POST) {
        request = engine::net::WebRequest::Post(url, AllFields(form));
    } else if (method == MethodType::GET) {
        request = engine::net::WebRequest::Get(url, AllFields(form));
    } else {
        // Reached only by a value outside MethodType. The callback then runs inside this call,
        // with an empty body.
        engine::log::Error("err...");
        if (callback)
            callback(Body{});
        return;
    }
    // A null runner falls back to the helper, whose object is kept across scene loads.
    engine::Ref<engine::Component> owner(runner ? runner : this);
    request->Send(
        [owner, callback = std::move(callback), responseType](engine::net::WebRequest& r) {
            // Tested when the answer arrives: if the owner is gone by then, the callback is never
            // run.
            if (!owner || !callback)
                return;
            // Compares the text, not the pointer, so a caller's own "TEXT" string works too.
            if (responseType == DownloadHanlderType::kHttpTEXT) {
                callback(Body{r.text()});
            } else if (responseType == DownloadHanlderType::kHttpBYTE) {
                callback(Body{std::vector<uint8_t>(r.text().begin(), r.text().end())});
            } else {
                callback(Body{});
            }
        });
}

}  // namespace Components::NetWork
