#pragma once

#include <functional>
#include <optional>
#include <string>

#include "native/NativeRecords.h"
#include "net/HttpParams.h"
#include "net/NetEdition.h"
#include "net/UserModel.h"

namespace game::net {

using Components::NetWork::HttpParams;

// The network half of the start-up entry sequence, for the application components to call:
//   OnEntrance -> EntryNetwork::Start(edition)
//     device record (host) -> public parameters, base values, "app_entry" event
//     permission answer (host) -> login -> (general edition) device ids, attribution
//     -> "auth" event and "auth" task
// Nothing waits: each step runs on the answer of the one before, on the main thread.
class EntryNetwork {
public:
    // The public parameters of every server request, in their wire order.
    static HttpParams BuildPublicParams(const native::DeviceModel& model,
                                        const std::optional<UserModel>& user,
                                        const std::optional<native::CidModel>& cid,
                                        Edition edition);
    // Hands them to HttpCore and picks production or development servers from the record.
    static void InitPublicParams(const native::DeviceModel& model,
                                 const std::optional<UserModel>& user,
                                 const std::optional<native::CidModel>& cid, Edition edition);

    // Asks the host for the device record and runs the chain on its answer. `onDevice` gets
    // the parsed record (the shell keeps its banner height from it).
    static void Start(Edition edition,
                      std::function<void(const native::DeviceModel&)> onDevice = {});
    // The device-information handler: parses the record, sets the log level, stores it, sets
    // the public parameters and base values, reports "app_entry" with the start count, then
    // asks the host for the permission record. None when the text is not a device record.
    static std::optional<native::DeviceModel> OnDeviceInfo(const std::string& deviceJson,
                                                           Edition edition);
    // The permission handler: the login request and what follows it.
    static void OnPermission(const std::string& privacyJson, Edition edition);
    // The attribution request (general edition, after login).
    static void RequestAttribution();

    // Lets the native bridge reach the task submitter, and in the Ruveda edition report the
    // host's own events.
    static void InstallBridgeHandlers(Edition edition);

    // Points the API, attribution and log service base URLs at one local server
    // ("http://127.0.0.1:8765"), and keeps the development servers chosen whatever the device
    // record says, for this run only (nothing is stored). Throws std::invalid_argument for
    // anything but an http(s) URL with a host.
    static void UseDevServer(const std::string& baseUrl);
    static bool UsingDevServer();
    // The setting that names the development server for every run, like --dev-server-url.
    static inline const std::string kDevServerUrlKey = "DevServerUrl";
    // No server is named (the desktop program's default): nothing is sent, requests fail at
    // once and usage events wait in the log queue. UseDevServer ends it and sends the queue.
    static void StayOffline();
};

}  // namespace game::net
