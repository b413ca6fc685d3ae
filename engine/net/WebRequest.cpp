/*
 * Runs HTTP transfers over one process-wide libcurl multi handle, advanced from a frame hook. Send
 * turns the stored settings into an easy handle and puts the request in the active map, or in the
 * queue when the map is full; the shared_ptr held there keeps the request alive while libcurl
 * holds raw pointers to it. PollAll drives the sockets, during which libcurl passes headers and
 * body chunks to Impl, then records how finished transfers ended and runs their callbacks. An easy
 * handle has to leave the multi handle before it is freed, so removal precedes Release.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <stdexcept>
#include <utility>

#include "engine/core/Check.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace engine::net {

namespace {

// Keeps the frame hook alive for the runtime it was made in; when that runtime ends (or the
// object is destroyed) the hook goes and transfers still running are dropped without callbacks.
class WebRequestPump : public Component {
    TC_COMPONENT(WebRequestPump)

public:
    ~WebRequestPump() override { Detach(); }

protected:
    void Awake() override {
        m_pRuntime = Runtime::Current();
        if (m_pRuntime)
            m_iHook = m_pRuntime->AddHook(FramePhase::Messages, [] { WebRequest::PollAll(); });
    }
    void OnDestroy() override { Detach(); }

private:
    void Detach();
    Runtime* m_pRuntime = nullptr;
    Runtime::HookId m_iHook = 0;
};

struct Multi {
    CURLM* handle = nullptr;
    // Keyed by easy handle because libcurl names a finished transfer only by that handle.
    std::map<CURL*, std::shared_ptr<WebRequest>> active;
    // Transfers beyond kMaxRunning wait here, in order; libcurl's own pending list re-checks
    // every waiting transfer whenever one ends, which grows with the square of a burst.
    std::deque<std::shared_ptr<WebRequest>> queued;
    static constexpr size_t kMaxRunning = 16;
    std::map<Runtime*, Ref<WebRequestPump>> pumps;
    // Set while PollAll is inside libcurl, so a sink that calls PollAll returns at once instead of
    // re-entering the multi handle.
    bool polling = false;

    Multi() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        handle = curl_multi_init();
    }
    ~Multi() {
        for (auto& [easy, req] : active) {
            curl_multi_remove_handle(handle, easy);
            curl_easy_cleanup(easy);
        }
        active.clear();
        queued.clear();
        curl_multi_cleanup(handle);
    }
};

Multi& M() {
    static Multi m;
    return m;
}

void StartQueued(Multi& m);

void EnsurePump() {
    Multi& m = M();
    Runtime* rt = Runtime::Current();
    if (auto it = m.pumps.find(rt); it != m.pumps.end() && it->second)
        return;
    GameObject* go = GameObject::Create("WebRequestPump");
    go->SetHidden(true);
    DontDestroyOnLoad(go);
    m.pumps[rt] = go->AddComponent<WebRequestPump>();
}

std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

long Millis(double seconds) {
    return static_cast<long>(seconds * 1000.0 + 0.5);
}

}  // namespace

struct WebRequest::Impl {
    // libcurl's body callback. Returning a count other than the one offered makes libcurl end the
    // transfer with a write error; the flag set beforehand tells Finish which of the two refusals
    // caused it.
    static size_t Write(char* data, size_t size, size_t n, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        size_t len = size * n;
        // The length is asked for once, at the first chunk, when the headers are already in.
        // libcurl answers -1 if the server announced none; m_iContentLength then keeps its initial
        // -1 and the sink is not told.
        if (!r->m_bLengthReported) {
            r->m_bLengthReported = true;
            curl_off_t cl = -1;
            curl_easy_getinfo(static_cast<CURL*>(r->m_pEasy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                              &cl);
            if (cl >= 0) {
                r->m_iContentLength = cl;
                if (r->m_pSink)
                    r->m_pSink->ReceiveContentLengthHeader(static_cast<uint64_t>(cl));
            }
        }
        // Checked before the chunk is appended, so the kept body never exceeds the limit. With a
        // limit of 1000 and 990 bytes kept, a chunk of 20 makes 1010 and is refused; an announced
        // length of 5000 is refused at the first chunk. The test for a positive length matters
        // because -1 cast to unsigned would look larger than every limit.
        if (!r->m_pSink && r->m_iMaxBody > 0 &&
            (r->m_sBody.size() + len > r->m_iMaxBody ||
             (r->m_iContentLength > 0 &&
              static_cast<uint64_t>(r->m_iContentLength) > r->m_iMaxBody))) {
            r->m_bTooLarge = true;
            return 0;  // aborts the transfer
        }
        if (r->m_pSink) {
            if (!r->m_pSink->ReceiveData(reinterpret_cast<const uint8_t*>(data), len)) {
                r->m_bSinkRefused = true;
                return 0;  // aborts the transfer
            }
        } else {
            r->m_sBody.append(data, len);
        }
        r->m_iDownloaded += len;
        return len;
    }

    // libcurl calls this once per header line, and the data has no terminating zero, so the line
    // is built from the length.
    static size_t Header(char* data, size_t size, size_t n, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        size_t len = size * n;
        std::string line(data, len);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response (after a redirect or an interim 100) starts over.
            r->m_sStatusLine = Trim(line);
            r->m_lResponseHeaders.clear();
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
            // Splitting at the first colon leaves later colons, as in a Location value, inside the
            // value. The blank line that closes the headers has no colon and is skipped.
            r->m_lResponseHeaders.emplace_back(Trim(line.substr(0, colon)),
                                               Trim(line.substr(colon + 1)));
        }
        return len;
    }

    // Expects a handle already taken off the multi handle. Release comes last because the response
    // code is read from the easy handle before it is freed.
    static void Finish(WebRequest& r, CURLcode code) {
        CURL* easy = static_cast<CURL*>(r.m_pEasy);
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.m_iResponseCode);
        if (code == CURLE_OK) {
            // CURLOPT_FAILONERROR is not set, so libcurl reports CURLE_OK for a 404 too and the
            // status has to be tested here. The body of such a reply stays readable.
            if (r.m_iResponseCode >= 400) {
                r.m_eResult = WebRequestResult::ProtocolError;
                r.m_sError = r.m_sStatusLine.empty()
                                 ? "HTTP error " + std::to_string(r.m_iResponseCode)
                                 : r.m_sStatusLine;
            } else {
                r.m_eResult = WebRequestResult::Success;
            }
        } else {
            r.m_eResult = WebRequestResult::ConnectionError;
            r.m_bTimedOut = code == CURLE_OPERATION_TIMEDOUT;
            // libcurl sees both deliberate stops as plain write errors, so the flags are tested
            // before its own text is used. Only the oversized case discards the partial body;
            // after a timeout, for instance, the bytes received so far remain.
            if (r.m_bTooLarge) {
                r.m_sError = "reply larger than " + std::to_string(r.m_iMaxBody) + " bytes";
                r.m_sBody.clear();
            } else if (r.m_bSinkRefused) {
                r.m_sError = "download stopped by its receiver";
            } else {
                // The copy through c_str() stops at the first zero byte. The buffer itself has a
                // fixed length and would never test as empty, which would hide the fallback to
                // curl_easy_strerror.
                std::string detail = r.m_sErrorBuffer.c_str();
                r.m_sError = detail.empty() ? curl_easy_strerror(code) : detail;
            }
        }
        Release(r);
    }

    // Gives the pump access to a private field, since Impl is the friend of WebRequest and the
    // pump is not.
    static Runtime* RuntimeOf(const WebRequest& r) { return r.m_pRuntime; }

    // Runs after Send has returned to its caller, so a refusal by libcurl is stored in the request
    // rather than thrown.
    static void Launch(Multi& m, const std::shared_ptr<WebRequest>& r) {
        CURL* easy = static_cast<CURL*>(r->m_pEasy);
        if (CURLMcode mc = curl_multi_add_handle(m.handle, easy); mc != CURLM_OK) {
            Drop(*r, curl_multi_strerror(mc));
            return;
        }
        m.active.emplace(easy, r);
    }

    // Ends a request without its callback. Clearing the callback also frees what it captured; a
    // closure holding the request's own shared_ptr would otherwise keep the request alive. The
    // handle must not be in the multi handle any more.
    static void Drop(WebRequest& r, const char* why) {
        r.m_eResult = WebRequestResult::ConnectionError;
        r.m_sError = why;
        r.m_fnDone = nullptr;
        Release(r);
    }

    // Can be called repeatedly: the pointers are nulled, so the destructor finds nothing left
    // after Finish or Drop. The header list goes after the easy handle because libcurl refers to
    // the list without copying it.
    static void Release(WebRequest& r) {
        if (r.m_pEasy)
            curl_easy_cleanup(static_cast<CURL*>(r.m_pEasy));
        r.m_pEasy = nullptr;
        if (r.m_pHeaderList)
            curl_slist_free_all(r.m_pHeaderList);
        r.m_pHeaderList = nullptr;
    }
};

namespace {
// Fills free slots in arrival order. With 16 active and 3 queued, two endings let two start and
// one stays. A request that Launch could not add takes no slot, so the loop moves on to the next.
void StartQueued(Multi& m) {
    while (m.active.size() < Multi::kMaxRunning && !m.queued.empty()) {
        auto req = std::move(m.queued.front());
        m.queued.pop_front();
        WebRequest::Impl::Launch(m, req);
    }
}

void WebRequestPump::Detach() {
    if (!m_pRuntime)
        return;
    // Clearing the pointer first makes a second call, from the destructor after OnDestroy, return
    // early.
    Runtime* rt = std::exchange(m_pRuntime, nullptr);
    if (m_iHook)
        rt->RemoveHook(m_iHook);
    m_iHook = 0;
    Multi& m = M();
    m.pumps.erase(rt);
    // Requests are collected first and dropped after both loops, because freeing a callback can
    // destroy captured objects and must not happen while the containers are being walked.
    std::vector<std::shared_ptr<WebRequest>> dropped;
    for (auto it = m.active.begin(); it != m.active.end();) {
        if (WebRequest::Impl::RuntimeOf(*it->second) == rt) {
            curl_multi_remove_handle(m.handle, it->first);
            dropped.push_back(it->second);
            it = m.active.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m.queued.begin(); it != m.queued.end();) {
        if (WebRequest::Impl::RuntimeOf(**it) == rt) {
            dropped.push_back(*it);
            it = m.queued.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& req : dropped) WebRequest::Impl::Drop(*req, "aborted: the engine stopped");
}
}  // namespace

WebRequest::WebRequest(WebMethod method, std::string url)
    : m_eMethod(method), m_sUrl(std::move(url)) {}

WebRequest::~WebRequest() {
    Impl::Release(*this);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, FormFields query) {
    std::string full = EncodeUrlText(url);
    if (!query.empty()) {
        // The separator depends on whether the URL already has a query: a URL ending in ?x=1 with
        // the field q = "a b" becomes ?x=1&q=a%20b.
        full += full.find('?') == std::string::npos ? '?' : '&';
        full += EncodeForm(query);
    }
    return std::shared_ptr<WebRequest>(new WebRequest(WebMethod::Get, std::move(full)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, FormFields form) {
    auto r = std::shared_ptr<WebRequest>(new WebRequest(WebMethod::Post, EncodeUrlText(url)));
    r->m_sPostBody = EncodeForm(form);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(WebMethod::Head, EncodeUrlText(url)));
}

// Only stored here; Send copies it into the transfer, so a later call has no effect. Zero or less
// selects the default.
void WebRequest::SetTimeout(double seconds) {
    m_fTimeout = seconds;
}
void WebRequest::SetConnectTimeout(double seconds) {
    m_fConnectTimeout = seconds;
}
void WebRequest::SetRequestHeader(std::string name, std::string value) {
    m_lHeaders.push_back(std::move(name) + ": " + std::move(value));
}
void WebRequest::SetDownloadSink(std::shared_ptr<DownloadSink> sink) {
    m_pSink = std::move(sink);
}

// Success yields 1 even if no length was announced. Otherwise 250 of 1000 bytes gives 0.25, and an
// unknown or zero length gives -1.
float WebRequest::downloadProgress() const {
    if (m_eResult == WebRequestResult::Success)
        return 1.0f;
    if (m_iContentLength > 0)
        return std::min(1.0f, static_cast<float>(static_cast<double>(m_iDownloaded) /
                                                 static_cast<double>(m_iContentLength)));
    return -1.0f;
}

// Returns the first match, so of a repeated header such as Set-Cookie only the first value is
// seen.
std::string WebRequest::GetResponseHeader(std::string_view name) const {
    for (auto& [k, v] : m_lResponseHeaders)
        if (IEquals(k, name))
            return v;
    return {};
}

void WebRequest::Send(DoneFn onDone) {
    TC_CHECK(!m_bSent, "a web request is sent once");
    TC_CHECK(Runtime::Current(), "web requests need a running engine runtime");
    // Also builds the shared Multi on first use, which runs curl_global_init before the first easy
    // handle is made below.
    EnsurePump();
    m_bSent = true;
    // Detach uses this to pick out the transfers that belong to the runtime being stopped.
    m_pRuntime = Runtime::Current();
    m_fnDone = std::move(onDone);

    CURL* easy = curl_easy_init();
    if (!easy)
        throw std::runtime_error("libcurl could not make a transfer");
    m_pEasy = easy;
    // Sized before its address goes to libcurl, which needs CURL_ERROR_SIZE bytes there for as
    // long as the handle lives. Resizing it later could leave libcurl writing to freed memory.
    m_sErrorBuffer.assign(CURL_ERROR_SIZE + 1, '\0');

    double timeout = m_fTimeout > 0 ? m_fTimeout : kDefaultTimeoutSeconds;
    double connect = m_fConnectTimeout > 0 ? m_fConnectTimeout : kDefaultConnectTimeoutSeconds;
    // A connect limit beyond the whole limit would be meaningless: SetTimeout(4) alone gives
    // min(10, 4) = 4 seconds for connecting, while no settings at all give 60 and 10.
    connect = std::min(connect, timeout);

    curl_easy_setopt(easy, CURLOPT_URL, m_sUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process and
    // its other threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(timeout));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(connect));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_sErrorBuffer.data());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets are restricted separately, so a server cannot send the transfer on to
    // another scheme such as file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "TidyCrown");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (m_eMethod == WebMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl does not copy the body given through CURLOPT_POSTFIELDS, so m_sPostBody must
        // stay unchanged until the transfer ends. An empty form sends a body of length 0.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(m_sPostBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_sPostBody.c_str());
    } else if (m_eMethod == WebMethod::Head) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    }
    curl_slist* headers = nullptr;
    for (auto& h : m_lHeaders) headers = curl_slist_append(headers, h.c_str());
    if (headers)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // Kept in the request because libcurl only borrows the list; Release frees it.
    m_pHeaderList = headers;

    Multi& m = M();
    // The seventeenth concurrent transfer waits here until PollAll finds a slot. libcurl does not
    // know the handle yet, so time spent waiting does not count towards the timeouts.
    if (m.active.size() >= Multi::kMaxRunning) {
        m.queued.push_back(shared_from_this());
        return;
    }
    if (CURLMcode mc = curl_multi_add_handle(m.handle, easy); mc != CURLM_OK) {
        Impl::Release(*this);
        throw std::runtime_error(std::string("libcurl refused a transfer: ") +
                                 curl_multi_strerror(mc));
    }
    m.active.emplace(easy, shared_from_this());
}

void WebRequest::Abort() {
    Multi& m = M();
    auto keep = shared_from_this();  // the lists may hold the last other owner
    // A queued request was never added to the multi handle, so erasing it from the queue is
    // enough.
    if (auto q = std::find(m.queued.begin(), m.queued.end(), keep); q != m.queued.end()) {
        m.queued.erase(q);
    } else {
        // Before Send and after completion m_pEasy is null and nothing is found, so the call
        // leaves an existing result untouched.
        auto it = m.active.find(static_cast<CURL*>(m_pEasy));
        if (it == m.active.end())
            return;
        curl_multi_remove_handle(m.handle, it->first);
        m.active.erase(it);
    }
    m_eResult = WebRequestResult::ConnectionError;
    m_sError = "aborted";
    m_fnDone = nullptr;
    Impl::Release(*this);
}

size_t WebRequest::ActiveCount() {
    return M().active.size() + M().queued.size();
}

void WebRequest::PollAll() {
    Multi& m = M();
    if (m.polling || (m.active.empty() && m.queued.empty()))
        return;
    m.polling = true;
    // Queued requests start before the perform call so that they make progress in this same pass;
    // the second call further down fills the slots freed by finished transfers.
    StartQueued(m);
    int running = 0;
    curl_multi_perform(m.handle, &running);
    std::vector<std::shared_ptr<WebRequest>> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m.handle, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        // The message's memory is no longer valid once its handle is removed, so handle and result
        // are copied out first.
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = m.active.find(easy);
        curl_multi_remove_handle(m.handle, easy);
        if (it == m.active.end())
            continue;
        auto req = it->second;
        m.active.erase(it);
        Impl::Finish(*req, code);
        done.push_back(std::move(req));
    }
    StartQueued(m);
    m.polling = false;
    // Callbacks run after the bookkeeping so that they may start new requests.
    for (auto& req : done) {
        // Moving the callback out means it is destroyed after this one run, which breaks any cycle
        // between the request and a closure that captured it. A moved-from std::function has an
        // unspecified state, hence the explicit null.
        DoneFn fn = std::move(req->m_fnDone);
        req->m_fnDone = nullptr;
        if (!fn)
            continue;
        // An exception from one callback is logged so that the remaining finished requests still
        // get theirs.
        try {
            fn(*req);
        } catch (const std::exception& e) {
            log::Error("web request callback failed: {}", e.what());
        }
    }
}

void WebRequest::WaitForIo(std::chrono::milliseconds timeout) {
    Multi& m = M();
    // curl_multi_poll would sleep for the full timeout with no sockets to watch. This only waits;
    // PollAll has to follow to move data.
    if (m.active.empty())
        return;
    curl_multi_poll(m.handle, nullptr, 0, static_cast<int>(timeout.count()), nullptr);
}

std::string PercentEncode(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Reading bytes as unsigned keeps c >> 4 within 0 to 15. A slash, 0x2F, becomes %2F, a space
    // %20, and a multi-byte UTF-8 character one escape per byte.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string EncodeForm(const FormFields& fields) {
    std::string out;
    for (auto& [k, v] : fields) {
        // An empty result reliably marks the first pair, since even an empty key and value write
        // "=". The fields a = "1&2" and b = "" give a=1%262&b=.
        if (!out.empty())
            out += '&';
        out += PercentEncode(k);
        out += '=';
        out += PercentEncode(v);
    }
    return out;
}

std::string EncodeUrlText(std::string_view url) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        // The percent sign is not in the set, so "a b%20c" becomes "a%20b%20c" without double
        // escaping. The range test comes first and catches a zero byte, which strchr would match
        // against the terminator.
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool IsHttpUrl(std::string_view url, std::string* error) {
    // Writes the reason only if the caller asked for one; on success the error string is left as
    // it was.
    auto fail = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    if (url.empty())
        return fail("the URL is empty");
    CURLU* h = curl_url();
    if (!h)
        return fail("libcurl could not read URLs");
    // A string_view need not end in a zero byte, which libcurl requires.
    std::string text(url);
    CURLUcode rc = curl_url_set(h, CURLUPART_URL, text.c_str(), 0);
    bool ok = false;
    if (rc != CURLUE_OK) {
        // The return value of fail is ignored here and below: ok stays false, and control still
        // reaches the cleanup of the URL handle.
        fail(std::string("not a URL: ") + curl_url_strerror(rc));
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(h, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(h, CURLUPART_HOST, &host, 0);
        std::string s = scheme ? scheme : "";
        if (s != "http" && s != "https")
            fail("the URL is not http:// or https://");
        else if (!host || !*host)
            fail("the URL has no host");
        else
            ok = true;
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(h);
    return ok;
}

}  // namespace engine::net
