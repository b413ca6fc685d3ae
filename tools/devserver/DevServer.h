#pragma once

// A loopback stand-in for the game's servers: the API server's login, the attribution server's
// cid lookup and task submission, and the log service's tracking GET. It records every request
// (decoded keys and values in the order they were sent) and can be told to misbehave per route.
// Tests start it in-process on a free port and stop it themselves.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace devserver {

enum class Route { Login, Attribution, Task, Track, Other };

struct RecordedRequest {
    Route route = Route::Other;
    std::string method;
    std::string path;   // without the query
    std::string store;  // log store name of a tracking GET
    std::string rawTarget;
    std::string rawBody;
    // Decoded, in wire order: the query first, then the form body.
    std::vector<std::pair<std::string, std::string>> params;

    // The first value of `key`, if sent.
    std::optional<std::string> Param(const std::string& key) const;
    std::vector<std::string> Keys() const;
};

struct Behaviour {
    enum class Kind { Normal, Slow, Status, Empty, Garbage, Custom };
    Kind kind = Kind::Normal;
    int delayMs = 0;   // Slow: answer normally after this long
    int status = 500;  // Status: answer this status with a short text body; Custom: its status
    std::string body;  // Custom: the body (JSON)
};

class DevServer {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;                      // 0: any free port
        std::filesystem::path recordFile;  // JSON lines, appended; empty: memory only
        // How long an idle connection is kept for its next request. Stop waits for idle
        // connections, so tests keep 0 (a connection per request; each still has a second to
        // send its first one).
        int keepAliveSeconds = 0;
    };

    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and starts serving on a thread of its own; returns once requests are accepted.
    // Throws std::runtime_error when the address cannot be bound.
    void Start(Options options);
    void Start() { Start(Options{}); }
    // Wakes slow answers and stops; also done by the destructor.
    void Stop();

    bool running() const;
    int port() const { return m_iPort; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;

    void SetBehaviour(Route route, Behaviour behaviour);
    void ResetBehaviours();

    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> Requests(Route route) const;
    size_t Count(Route route) const;
    size_t Count() const;
    void ClearRecord();
    // Tokens handed out by the login, oldest first.
    std::vector<std::string> IssuedTokens() const;

    // The attribution record the server answers.
    struct CidAnswer {
        std::string cid = "90210";
        std::string at = "ad-7";
        std::string st = "1700000007";
    };
    void SetCidAnswer(std::optional<CidAnswer> answer);  // nullopt: answer without data

    // Serves `content` at "/files/<name>" (GET and HEAD); other names answer 404.
    void ServeFile(const std::string& name, std::string content);

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
    int m_iPort = 0;
};

const char* RouteName(Route route);
std::optional<Route> ParseRoute(const std::string& name);
// RFC 3986 percent-decoding; '+' becomes a space when `plusIsSpace`.
std::string DecodeComponent(const std::string& text, bool plusIsSpace);

}  // namespace devserver
