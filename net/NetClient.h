#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/HttpMethod.h"
#include "net/HttpParams.h"

namespace Components::NetWork {

using SuccessVoid = std::function<void()>;
using FailureCallback = std::function<void(int64_t code, const std::string& message)>;

// Reply size caps: the game's replies are a few kilobytes; a longer one fails the request
// instead of being buffered on the main thread.
inline constexpr size_t kMaxReplyBytes = 64 * 1024;       // login, attribution
inline constexpr size_t kMaxSmallReplyBytes = 16 * 1024;  // event log, task submissions

// A request as the runner sees it: everything but the reply type.
class NetClientBase : public std::enable_shared_from_this<NetClientBase> {
public:
    virtual ~NetClientBase() = default;

    const std::string& GetUrl() const { return mUrl; }
    std::optional<HttpParams>& GetParams() { return mParams; }
    const std::optional<HttpParams>& GetParams() const { return mParams; }
    HttpMethod GetMethod() const { return mMethod; }
    const SuccessVoid& OnBeforeRequest() const { return mBeforeRequest; }
    const SuccessVoid& OnAfterResponse() const { return mAfterResponse; }
    const FailureCallback& OnFailure() const { return mFailure; }
    bool HasPublicParams() const { return hasPublicParams; }
    size_t MaxReplyBytes() const { return mMaxReplyBytes; }

    // Decodes a non-empty body and hands it to the success callback. Throws std::runtime_error
    // with the serializer's message when the body does not decode.
    virtual void DeliverBody(const std::string& body) = 0;

protected:
    std::string mUrl;
    std::optional<HttpParams> mParams;
    HttpMethod mMethod = HttpMethod::GET;
    SuccessVoid mBeforeRequest;
    SuccessVoid mAfterResponse;
    FailureCallback mFailure;
    bool hasPublicParams = true;
    size_t mMaxReplyBytes = kMaxReplyBytes;

    void Start();  // hands this client to HttpCore
};

namespace detail {
// The API base URL for a relative path (GlobalConst::GetApiHost()).
std::string ApiHost();
}  // namespace detail

// One request whose reply body is decoded into T (JSON, with the ADL-found FromJson).
//
//   NetClient<BaseModel<UserModel>>::Builder()
//       .Url(ApiConst::LOGIN)
//       .Params({{"login_type", "1"}})
//       .OnSuccess([](const BaseModel<UserModel>& m) { ... })
//       .OnFailure([](int64_t code, const std::string& msg) { ... })
//       .Build()
//       ->Post();
template <class T>
class NetClient : public NetClientBase {
public:
    using SuccessCallback = std::function<void(const T&)>;

    class ClientBuilder {
    public:
        // A path not starting with "http" (case-sensitive) goes behind the API base URL.
        ClientBuilder& Url(std::string url) {
            mUrl = url.rfind("http", 0) == 0 ? std::move(url) : detail::ApiHost() + url;
            return *this;
        }
        ClientBuilder& WithPublicParams(bool with) {
            hasPublicParams = with;
            return *this;
        }
        ClientBuilder& MaxReplyBytes(size_t bytes) {
            mMaxReplyBytes = bytes;
            return *this;
        }
        ClientBuilder& Params(std::optional<HttpParams> params) {
            mParams = std::move(params);
            return *this;
        }
        ClientBuilder& OnBeforeReq(SuccessVoid fn) {
            mBeforeRequest = std::move(fn);
            return *this;
        }
        ClientBuilder& OnAfterResp(SuccessVoid fn) {
            mAfterResponse = std::move(fn);
            return *this;
        }
        ClientBuilder& OnSuccess(SuccessCallback fn) {
            mSuccess = std::move(fn);
            return *this;
        }
        ClientBuilder& OnFailure(FailureCallback fn) {
            mFailure = std::move(fn);
            return *this;
        }
        std::shared_ptr<NetClient> Build() const {
            auto c = std::shared_ptr<NetClient>(new NetClient());
            c->mUrl = mUrl;
            c->mParams = mParams;
            c->hasPublicParams = hasPublicParams;
            c->mMaxReplyBytes = mMaxReplyBytes;
            c->mBeforeRequest = mBeforeRequest;
            c->mAfterResponse = mAfterResponse;
            c->mSuccess = mSuccess;
            c->mFailure = mFailure;
            return c;
        }

    private:
        std::string mUrl;
        std::optional<HttpParams> mParams;
        bool hasPublicParams = true;
        size_t mMaxReplyBytes = kMaxReplyBytes;
        SuccessVoid mBeforeRequest;
        SuccessVoid mAfterResponse;
        SuccessCallback mSuccess;
        FailureCallback mFailure;
    };

    static ClientBuilder Builder() { return {}; }

    void Get() {
        mMethod = HttpMethod::GET;
        Start();
    }
    void Post() {
        mMethod = HttpMethod::POST;
        Start();
    }
    // For callers that pick the method at run time; a value outside HttpMethod is refused by
    // the runner.
    void Send(HttpMethod method) {
        mMethod = method;
        Start();
    }

    const SuccessCallback& OnSuccess() const { return mSuccess; }

    void DeliverBody(const std::string& body) override {
        T value;
        std::string error;
        if (!FromJson(std::string_view(body), value, &error))
            throw std::runtime_error(error);
        if (mSuccess)
            mSuccess(value);
    }

private:
    NetClient() = default;
    SuccessCallback mSuccess;
};

}  // namespace Components::NetWork
