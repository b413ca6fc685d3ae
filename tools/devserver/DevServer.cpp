/*
 * Runs a local HTTP server that imitates the login, attribution, task and log endpoints and
 * records what clients send to them. Install binds those routes to Handle, which parses and
 * records a request, looks up the behaviour set for its route and then either sends a fault or
 * lets Answer build the normal reply. The public methods are called from other threads than the
 * handlers, so the state they share sits in Impl behind one mutex. Start binds the port and
 * launches the listening thread; Stop wakes delayed handlers and joins that thread.
 */
#include "tools/devserver/DevServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

namespace devserver {

using json = nlohmann::ordered_json;

// Returns the first match when a key occurs more than once. Handle stores query parameters ahead
// of body parameters, so the query wins.
std::optional<std::string> RecordedRequest::Param(const std::string& key) const {
    for (auto& [k, v] : params)
        if (k == key)
            return v;
    return std::nullopt;
}

// Keeps the order of arrival and repeats a key that was sent twice, so callers can check the exact
// sequence.
std::vector<std::string> RecordedRequest::Keys() const {
    std::vector<std::string> out;
    for (auto& [k, v] : params) out.push_back(k);
    return out;
}

const char* RouteName(Route route) {
    switch (route) {
        case Route::Login:
            return "login";
        case Route::Attribution:
            return "attribution";
        case Route::Task:
            return "task";
        case Route::Track:
            return "track";
        default:
            return "other";
    }
}

std::optional<Route> ParseRoute(const std::string& name) {
    // Compares against RouteName, so the two directions cannot drift apart. "other" is not in the
    // list and yields nullopt, and a new route has to be added here as well.
    for (Route r : {Route::Login, Route::Attribution, Route::Task, Route::Track})
        if (name == RouteName(r))
            return r;
    return std::nullopt;
}

std::string DecodeComponent(const std::string& text, bool plusIsSpace) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both hex digits must exist inside the string. A cut-off or malformed escape such as "%4"
        // at the end or "%zz" is copied literally, while "%41+b" becomes "A b" when plusIsSpace is
        // set.
        if (c == '%' && i + 2 < text.size()) {
            int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (c == '+' && plusIsSpace) ? ' ' : c;
    }
    return out;
}

namespace {

// Splits before decoding, so an encoded "%26" or "%3D" stays part of its key or value. Pairs are
// appended to out, which lets Handle collect query and body in one list. "a=1&&b" gives (a, 1) and
// (b, empty), as empty items are skipped.
void ParsePairs(const std::string& text, std::vector<std::pair<std::string, std::string>>& out) {
    size_t pos = 0;
    while (pos <= text.size() && !text.empty()) {
        size_t amp = text.find('&', pos);
        std::string item =
            text.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        if (!item.empty()) {
            // Only the first '=' separates, so "a=b=c" has the value "b=c".
            size_t eq = item.find('=');
            std::string k = item.substr(0, eq);
            std::string v = eq == std::string::npos ? "" : item.substr(eq + 1);
            out.emplace_back(DecodeComponent(k, true), DecodeComponent(v, true));
        }
        if (amp == std::string::npos)
            break;
        pos = amp + 1;
    }
}

json ToJson(const RecordedRequest& r) {
    json params = json::array();
    // Each parameter becomes a two-element array and not an object member, which preserves both
    // order and repeated keys.
    for (auto& [k, v] : r.params) params.push_back({k, v});
    return json{{"route", RouteName(r.route)},
                {"method", r.method},
                {"path", r.path},
                {"store", r.store},
                {"params", params}};
}

}  // namespace

struct DevServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Guards the data members below it, and stopping, once the server runs. It is not recursive,
    // so code that holds it must not call Snapshot or Answer.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::vector<RecordedRequest> record;
    std::map<Route, Behaviour> behaviours;
    std::vector<std::string> tokens;
    std::optional<CidAnswer> cid = CidAnswer{};
    std::map<std::string, std::string> files;
    std::ofstream recordFile;
    int logins = 0;
    std::mt19937_64 rng{std::random_device{}()};

    void Install() {
        // A delayed answer occupies its worker for the whole delay. With 16 workers, other
        // requests still get through while a few are being held.
        server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        auto bind = [this](const std::string& pattern, Route route) {
            auto h = [this, route](const httplib::Request& req, httplib::Response& res) {
                Handle(route, req, res);
            };
            server.Get(pattern, h);
            server.Post(pattern, h);
        };
        // The leading ".*" accepts any path prefix, so clients may put their own base path in
        // front of the endpoint.
        bind(R"(.*/client/user/login)", Route::Login);
        bind(R"(.*/sa/adm/api/attribution/getAppCid)", Route::Attribution);
        bind(R"(.*/sa/adm/api/attribution/submitTask)", Route::Task);
        // The captured group is the store name, which Handle copies into the record.
        bind(R"(/logstores/([^/]+)/track)", Route::Track);
        server.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Held until the content has been copied into the response, because ServeFile may
            // replace the string from another thread.
            std::lock_guard lock(mutex);
            auto it = files.find(req.matches[1]);
            if (it == files.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        // Gives the record as one JSON object per line. This route and /files/ bypass Handle, so
        // reading them adds nothing to the record.
        server.Get("/__dev/requests", [this](const httplib::Request&, httplib::Response& res) {
            std::string lines;
            for (auto& r : Snapshot()) lines += ToJson(r).dump() + "\n";
            res.set_content(lines, "application/x-ndjson");
        });
    }

    std::vector<RecordedRequest> Snapshot() const {
        // Returns a copy, so callers can walk through it without the lock while new requests
        // arrive.
        std::lock_guard lock(mutex);
        return record;
    }

    void Handle(Route route, const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.route = route;
        r.method = req.method;
        r.path = req.path;
        r.rawTarget = req.target;
        r.rawBody = req.body;
        if (route == Route::Track && req.matches.size() > 1)
            r.store = req.matches[1];
        // Parses the raw target itself to keep the parameters in the order in which they were
        // sent.
        if (auto q = req.target.find('?'); q != std::string::npos)
            ParsePairs(req.target.substr(q + 1), r.params);
        // A prefix test, so a header that continues with "; charset=utf-8" still counts as a form.
        if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            ParsePairs(req.body, r.params);

        Behaviour b;
        {
            // The request is recorded before a reply is produced, so a client that has its answer
            // can rely on finding the request in the record. The behaviour is copied out and the
            // lock released, since the Slow branch and Answer take the same mutex.
            std::lock_guard lock(mutex);
            if (recordFile.is_open()) {
                recordFile << ToJson(r).dump() << "\n";
                // Flushing after each line lets another process follow the file while the server
                // runs.
                recordFile.flush();
            }
            record.push_back(r);
            if (auto it = behaviours.find(route); it != behaviours.end())
                b = it->second;
        }
        switch (b.kind) {
            case Behaviour::Kind::Slow: {
                std::unique_lock lock(mutex);
                // Waiting releases the mutex, so other handlers carry on. The wait ends after
                // delayMs or as soon as Stop sets stopping; in both cases the normal answer
                // follows. The lock has to end with this block, as Answer locks again.
                wake.wait_for(lock, std::chrono::milliseconds(b.delayMs),
                              [this] { return stopping; });
                break;
            }
            case Behaviour::Kind::Status:
                res.status = b.status;
                res.set_content("server error", "text/plain");
                return;
            case Behaviour::Kind::Empty:
                res.status = 200;
                res.set_content("", "application/json");
                return;
            case Behaviour::Kind::Custom:
                res.status = b.status;
                res.set_content(b.body, "application/json");
                return;
            case Behaviour::Kind::Garbage:
                res.status = 200;
                res.set_content("<html>this is not json", "text/html");
                return;
            default:
                break;
        }
        res.set_content(Answer(route), "application/json");
    }

    std::string Answer(Route route) {
        std::lock_guard lock(mutex);
        switch (route) {
            case Route::Login: {
                ++logins;
                // Two 64-bit numbers of 16 hex digits each, plus the terminating zero, make 33
                // bytes.
                char buf[33];
                snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(rng()),
                         static_cast<unsigned long long>(rng()));
                std::string token = buf;
                tokens.push_back(token);
                // The first login gets uuid "u100001" and newUser 1, later ones count up with
                // newUser 0. The counter belongs to the server object and is not reset by Stop or
                // ClearRecord.
                json data{{"token", token},
                          {"uuid", "u" + std::to_string(100000 + logins)},
                          {"gold", "0"},
                          {"avatar", ""},
                          {"nickname", "tidycrown"},
                          {"visitor", 1},
                          {"account", ""},
                          {"newUser", logins == 1 ? 1 : 0},
                          {"create_time", "1700000000"},
                          {"fu", "0"}};
                return json{{"code", 1}, {"msg", "success"}, {"data", data}}.dump();
            }
            case Route::Attribution: {
                // Without a configured cid the reply still reports success, but with "data" set to
                // null.
                json data = nullptr;
                if (cid)
                    data = json{{"cid", cid->cid}, {"at", cid->at}, {"st", cid->st}};
                return json{{"code", 1}, {"msg", "success"}, {"data", data}}.dump();
            }
            case Route::Task:
                return json{{"code", 1}, {"msg", "success"}, {"data", nullptr}}.dump();
            default:
                return "";  // the log service answers with an empty body
        }
    }
};

// Routes are installed once, here and not in Start, so starting again does not register them
// twice.
DevServer::DevServer() : m_pImpl(std::make_unique<Impl>()) {
    m_pImpl->Install();
}

// Destroying a thread that is still joinable would terminate the process, so it has to be joined
// first.
DevServer::~DevServer() {
    Stop();
}

// Binds on the calling thread, so a port that is in use throws here and the port number is known
// on return. A second call without Stop in between throws as well.
void DevServer::Start(Options options) {
    if (m_pImpl->thread.joinable())
        throw std::logic_error("the development server already runs");
    if (!options.recordFile.empty()) {
        // Opened before the thread starts, so handlers see the stream ready. Earlier contents are
        // kept and new lines are appended.
        m_pImpl->recordFile.open(options.recordFile, std::ios::app);
        if (!m_pImpl->recordFile)
            throw std::runtime_error("cannot write " + options.recordFile.string());
    }
    // The keep-alive wait also bounds how long a new connection may take to send its first
    // request: at 0 a request that arrives 10 ms after the connect (a loaded machine) is dropped
    // unanswered. So a connection always gets a second for its first request, and without
    // keep-alive every answer says "Connection: close", so that no client reuses a connection
    // the server is about to drop.
    m_pImpl->server.set_keep_alive_timeout(std::max(1, options.keepAliveSeconds));
    m_pImpl->server.set_keep_alive_max_count(options.keepAliveSeconds > 0 ? 100000 : 1);
    // Port 0 lets the system choose a free port, and bind_to_any_port returns the number.
    // bind_to_port only reports success, so its result is mapped to the requested port or -1.
    int port = options.port == 0
                   ? m_pImpl->server.bind_to_any_port(options.host)
                   : (m_pImpl->server.bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0)
        throw std::runtime_error("development server: cannot bind " + options.host + ":" +
                                 std::to_string(options.port));
    m_iPort = port;
    {
        std::lock_guard lock(m_pImpl->mutex);
        // Clears the flag left by an earlier Stop; otherwise Slow answers would return without any
        // delay after a restart.
        m_pImpl->stopping = false;
    }
    m_pImpl->thread = std::thread([this] { m_pImpl->server.listen_after_bind(); });
    // listen_after_bind marks itself running almost at once; the socket already accepts.
    for (int i = 0; i < 1000000 && !m_pImpl->server.is_running(); ++i) std::this_thread::yield();
}

void DevServer::Stop() {
    {
        std::lock_guard lock(m_pImpl->mutex);
        // Set under the mutex so that a handler about to wait cannot miss the change between its
        // check and its sleep. The wake-up comes before the join, which would otherwise last until
        // the delays have run out.
        m_pImpl->stopping = true;
    }
    m_pImpl->wake.notify_all();
    m_pImpl->server.stop();
    // Covers a server that was never started or is already stopped, and a call from the listening
    // thread, which cannot join itself.
    if (m_pImpl->thread.joinable() && m_pImpl->thread.get_id() != std::this_thread::get_id())
        m_pImpl->thread.join();
}

bool DevServer::running() const {
    return m_pImpl->server.is_running();
}

// Uses the port that Start actually bound, so it is also right when the system chose the port.
std::string DevServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_iPort);
}

void DevServer::SetBehaviour(Route route, Behaviour behaviour) {
    std::lock_guard lock(m_pImpl->mutex);
    // Stays in force until it is replaced or reset. A request that has already copied its
    // behaviour finishes with the old one.
    m_pImpl->behaviours[route] = behaviour;
}

void DevServer::ResetBehaviours() {
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->behaviours.clear();
}

std::vector<RecordedRequest> DevServer::Requests() const {
    return m_pImpl->Snapshot();
}

std::vector<RecordedRequest> DevServer::Requests(Route route) const {
    std::vector<RecordedRequest> out;
    // Filters a copy, so the lock is held only while copying and not during the search.
    for (auto& r : m_pImpl->Snapshot())
        if (r.route == route)
            out.push_back(r);
    return out;
}

size_t DevServer::Count(Route route) const {
    std::lock_guard lock(m_pImpl->mutex);
    size_t n = 0;
    for (auto& r : m_pImpl->record) n += r.route == route;
    return n;
}

size_t DevServer::Count() const {
    std::lock_guard lock(m_pImpl->mutex);
    return m_pImpl->record.size();
}

// Empties only the list in memory. Lines in the record file, issued tokens and the login counter
// remain.
void DevServer::ClearRecord() {
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->record.clear();
}

std::vector<std::string> DevServer::IssuedTokens() const {
    std::lock_guard lock(m_pImpl->mutex);
    return m_pImpl->tokens;
}

// The name is compared with the path after "/files/" and may itself contain slashes. Serving a
// name again replaces its content.
void DevServer::ServeFile(const std::string& name, std::string content) {
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->files[name] = std::move(content);
}

// Passing nullopt makes later attribution replies carry null data.
void DevServer::SetCidAnswer(std::optional<CidAnswer> answer) {
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->cid = std::move(answer);
}

}  // namespace devserver
