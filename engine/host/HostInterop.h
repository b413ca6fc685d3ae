#pragma once

// The host interop: how game code reaches the native application it runs in. Two channels:
// - game to host: calls on host classes and host objects (a static method of a class with a
//   text, or a method of an object handed out by the host);
// - host to game: a text message to a named scene object, delivered on the main thread between
//   frames (SendMessage).
// A desktop build has no host. Whatever stands in for one (a test double, the simulated host of
// the development tools) installs a call hook and tells which platform it plays.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::host {

enum class Platform { Desktop, Android, IOS };

// The platform the process runs on. A real build knows it at compile time; here it is Desktop
// unless a stand-in host says otherwise.
Platform CurrentPlatform();
void SetPlatform(Platform platform);

using Arg = std::variant<std::string, int64_t>;

struct Call {
    std::string target;  // class name for static calls, object id for object calls
    bool isStatic = true;
    std::string method;
    std::vector<Arg> args;
};

// Receives every call; returns the id of the host object the call yields, or empty.
// Runs on the thread that made the call (the main thread for all game calls).
using CallHook = std::function<std::string(const Call&)>;

// Installs `hook` (empty removes it) and returns the one it replaces.
CallHook SetCallHook(CallHook hook);
bool HasHost();

// An object living on the host side, named by the id the host gave it. A null object drops
// every call.
class HostObject {
public:
    HostObject() = default;
    explicit HostObject(std::string id) : m_sId(std::move(id)) {}

    bool IsNull() const { return m_sId.empty(); }
    const std::string& id() const { return m_sId; }

    void Call(std::string_view method, std::vector<Arg> args = {}) const;
    HostObject CallObject(std::string_view method, std::vector<Arg> args = {}) const;

private:
    std::string m_sId;
};

// A handle to a host class by its full name.
class HostClass {
public:
    explicit HostClass(std::string className) : m_sName(std::move(className)) {}

    const std::string& name() const { return m_sName; }
    void CallStatic(std::string_view method, std::vector<Arg> args = {}) const;
    HostObject CallStaticObject(std::string_view method, std::vector<Arg> args = {}) const;

private:
    std::string m_sName;
};

// The host class that hands out the running activity.
inline constexpr std::string_view kPlayerClass = "engine.host.Player";
// The current activity of the host application (null without a host).
HostObject CurrentActivity();

// Host to game: delivers `text` to handler `method` of the scene object `objectName` between
// frames of the current runtime. Safe from any thread.
void SendMessage(std::string objectName, std::string method, std::string text);

}  // namespace engine::host
