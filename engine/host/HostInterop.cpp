/*
 * Passes game calls to one installed hook and host messages to the current runtime. Object and
 * static calls both end in Dispatch, whose returned id is wrapped in a new HostObject; an empty id
 * makes a null object, so chained calls without a host simply drop out.
 */
#include "engine/host/HostInterop.h"

#include <atomic>
#include <mutex>

#include "engine/core/Runtime.h"
#include "engine/log/Log.h"

namespace engine::host {
namespace {

std::atomic<Platform> g_platform{Platform::Desktop};
std::mutex g_hookMutex;
CallHook g_hook;

std::string Dispatch(Call call) {
    CallHook hook;
    {
        // The hook is copied under the lock but run after it is released. It may therefore call
        // SetCallHook or HasHost itself without deadlocking, and replacing it meanwhile doesn't
        // destroy the copy in use.
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    if (!hook) {
        log::Debug("host call {}.{} dropped: no host", call.target, call.method);
        return {};
    }
    return hook(call);
}

}  // namespace

Platform CurrentPlatform() {
    return g_platform.load();
}
void SetPlatform(Platform platform) {
    g_platform.store(platform);
}

// Returning the previous hook lets a temporary host restore it afterwards.
CallHook SetCallHook(CallHook hook) {
    std::lock_guard lock(g_hookMutex);
    CallHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

bool HasHost() {
    std::lock_guard lock(g_hookMutex);
    return static_cast<bool>(g_hook);
}

void HostObject::Call(std::string_view method, std::vector<Arg> args) const {
    CallObject(method, std::move(args));
}

HostObject HostObject::CallObject(std::string_view method, std::vector<Arg> args) const {
    if (IsNull()) {
        log::Debug("host call {} on a null object dropped", method);
        return {};
    }
    // The false marks an object call, so the target is read as an id, not a class name.
    return HostObject(Dispatch({m_sId, false, std::string(method), std::move(args)}));
}

void HostClass::CallStatic(std::string_view method, std::vector<Arg> args) const {
    CallStaticObject(method, std::move(args));
}

HostObject HostClass::CallStaticObject(std::string_view method, std::vector<Arg> args) const {
    return HostObject(Dispatch({m_sName, true, std::string(method), std::move(args)}));
}

HostObject CurrentActivity() {
    return HostClass(std::string(kPlayerClass)).CallStaticObject("currentActivity");
}

void SendMessage(std::string objectName, std::string method, std::string text) {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        log::Warn("host message {} to '{}' dropped: no runtime", method, objectName);
        return;
    }
    rt->SendMessage(std::move(objectName), std::move(method), std::move(text));
}

}  // namespace engine::host
