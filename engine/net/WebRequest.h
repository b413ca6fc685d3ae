#pragma once

// Web requests on a shared libcurl multi handle. Transfers run inside the engine: the handle is
// polled once per frame in the Messages phase, so every callback (data sink, completion) runs
// on the main thread and nothing ever blocks a frame.
//
//   auto req = engine::net::WebRequest::Post(url, {{"login_type", "1"}});
//   req->SetTimeout(12);
//   req->Send([](engine::net::WebRequest& r) {
//       if (r.result() == engine::net::WebRequestResult::Success) Use(r.text());
//   });
//
// Keys and values of queries and forms are given unencoded; the facility percent-encodes them,
// so the server decodes exactly the values given. Certificate checks are always on.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct curl_slist;

namespace engine {
class Runtime;
}

namespace engine::net {

using FormFields = std::vector<std::pair<std::string, std::string>>;

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError };
enum class WebMethod { Get, Post, Head };

// Receives the body of a transfer as it arrives, on the main thread. Returning false from
// ReceiveData aborts the transfer (it then ends with a connection error).
class DownloadSink {
public:
    virtual ~DownloadSink() = default;
    virtual void ReceiveContentLengthHeader(uint64_t length) {}
    virtual bool ReceiveData(const uint8_t* data, size_t length) = 0;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    // Used when the caller sets no timeout; libcurl itself would wait for ever.
    static constexpr double kDefaultTimeoutSeconds = 60.0;
    static constexpr double kDefaultConnectTimeoutSeconds = 10.0;

    static std::shared_ptr<WebRequest> Get(std::string url, FormFields query = {});
    static std::shared_ptr<WebRequest> Post(std::string url, FormFields form);
    static std::shared_ptr<WebRequest> Head(std::string url);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Whole-transfer limit; the connect limit is the smaller of this and its own default.
    void SetTimeout(double seconds);
    void SetConnectTimeout(double seconds);
    void SetRequestHeader(std::string name, std::string value);
    // With a sink the body is handed to it and not kept.
    void SetDownloadSink(std::shared_ptr<DownloadSink> sink);
    // A kept body (no sink) longer than this ends the transfer with a connection error, as
    // soon as the announced length or the bytes received pass it. 0: no limit.
    void SetMaxBodyBytes(uint64_t bytes) { m_iMaxBody = bytes; }

    using DoneFn = std::function<void(WebRequest&)>;
    // Starts the transfer. `onDone` runs on the main thread in the frame that sees it end.
    // Needs a running engine runtime. A request is sent once.
    void Send(DoneFn onDone = {});
    // Stops a running transfer without calling its completion callback.
    void Abort();

    WebMethod method() const { return m_eMethod; }
    // The URL as sent (encoded query included).
    const std::string& url() const { return m_sUrl; }
    bool isDone() const { return m_eResult != WebRequestResult::InProgress; }
    WebRequestResult result() const { return m_eResult; }
    // Status code of the last response; 0 when none arrived.
    long responseCode() const { return m_iResponseCode; }
    // Empty on success; the status line for an HTTP error (400 and above), libcurl's text for
    // a network error or a timeout.
    const std::string& error() const { return m_sError; }
    bool timedOut() const { return m_bTimedOut; }
    const std::string& text() const { return m_sBody; }
    uint64_t downloadedBytes() const { return m_iDownloaded; }
    // 0..1 once the length is known, -1 before.
    float downloadProgress() const;
    // Case-insensitive; empty when absent.
    std::string GetResponseHeader(std::string_view name) const;

    // Transfers in flight in this process.
    static size_t ActiveCount();
    // Advances transfers now (the frame hook calls this); callbacks run inside.
    static void PollAll();
    // Waits until some transfer has socket activity or `timeout` has passed. For tools and
    // tests that drive frames in a loop; never call it from the frame loop.
    static void WaitForIo(std::chrono::milliseconds timeout);

    struct Impl;

private:
    WebRequest(WebMethod method, std::string url);
    friend struct Impl;

    WebMethod m_eMethod;
    std::string m_sUrl;
    std::string m_sPostBody;
    std::vector<std::string> m_lHeaders;
    double m_fTimeout = 0;
    double m_fConnectTimeout = 0;
    std::shared_ptr<DownloadSink> m_pSink;
    DoneFn m_fnDone;
    bool m_bSent = false;

    WebRequestResult m_eResult = WebRequestResult::InProgress;
    long m_iResponseCode = 0;
    std::string m_sError;
    bool m_bTimedOut = false;
    std::string m_sBody;
    std::string m_sStatusLine;
    std::vector<std::pair<std::string, std::string>> m_lResponseHeaders;
    uint64_t m_iDownloaded = 0;
    int64_t m_iContentLength = -1;
    bool m_bSinkRefused = false;
    uint64_t m_iMaxBody = 0;
    bool m_bTooLarge = false;
    bool m_bLengthReported = false;
    std::string m_sErrorBuffer;
    void* m_pEasy = nullptr;  // CURL, which libcurl declares as void
    curl_slist* m_pHeaderList = nullptr;
    Runtime* m_pRuntime = nullptr;  // whose frames poll it
};

// True for an absolute http:// or https:// URL with a host, as libcurl reads it; otherwise
// false with the reason in `error`.
bool IsHttpUrl(std::string_view url, std::string* error = nullptr);

// RFC 3986: unreserved characters stay, every other byte becomes %XX.
std::string PercentEncode(std::string_view text);
// key=value pairs, each side percent-encoded, joined by '&'.
std::string EncodeForm(const FormFields& fields);
// Escapes only what may not appear in a URL at all (controls, space, non-ASCII, "<>\^`{|}),
// leaving its structure and any existing escapes alone.
std::string EncodeUrlText(std::string_view url);

}  // namespace engine::net
