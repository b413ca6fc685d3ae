// The development server as a program: serves the game's login, attribution, task and log
// tracking requests on loopback until interrupted. Point the game at it with
// `tidycrown --dev-server-url http://127.0.0.1:<port>`.

#include <CLI/CLI.hpp>

#include <pthread.h>

#include <csignal>
#include <iostream>

#include "tools/devserver/DevServer.h"

namespace {
// Splits at the first '=' and then at the first ':', so "task=status:503" gives the route named
// "task", the kind Status and the code 503. The route is written before the kind is known, so
// after a false return both outputs may be half set and the caller has to drop them.
bool ParseBehaviour(const std::string& text, devserver::Route& route, devserver::Behaviour& b) {
    // route=slow:MS | route=status:CODE | route=empty | route=garbage | route=normal
    auto eq = text.find('=');
    if (eq == std::string::npos)
        return false;
    auto r = devserver::ParseRoute(text.substr(0, eq));
    if (!r)
        return false;
    route = *r;
    std::string kind = text.substr(eq + 1), arg;
    if (auto c = kind.find(':'); c != std::string::npos) {
        arg = kind.substr(c + 1);
        kind = kind.substr(0, c);
    }
    try {
        // The braces fill kind, delayMs and status in that order, which is why the status case
        // passes a 0 first. A missing number falls back to 3000 ms or to status 500.
        if (kind == "slow")
            b = {devserver::Behaviour::Kind::Slow, arg.empty() ? 3000 : std::stoi(arg)};
        else if (kind == "status")
            b = {devserver::Behaviour::Kind::Status, 0, arg.empty() ? 500 : std::stoi(arg)};
        else if (kind == "empty")
            b = {devserver::Behaviour::Kind::Empty};
        else if (kind == "garbage")
            b = {devserver::Behaviour::Kind::Garbage};
        else if (kind == "normal")
            b = {};
        else
            return false;
    } catch (const std::exception&) {
        // std::stoi throws on text that has no leading number and on values too large for int;
        // both count as a bad option, like an unknown kind.
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"TidyCrown development server (loopback only)"};
    int port = 8765;
    std::string record;
    std::vector<std::string> behaviours;
    app.add_option("--port", port, "port on 127.0.0.1 (0: any free port)");
    app.add_option("--record", record, "append every request to this JSON lines file");
    app.add_option("--behave", behaviours,
                   "misbehave per route: login|attribution|task|track = "
                   "slow:MS | status:CODE | empty | garbage | normal");
    CLI11_PARSE(app, argc, argv);

    devserver::DevServer server;
    // Behaviours are set before Start so that the very first request already meets them. A bad
    // value ends the program with 2 before any port is bound.
    for (auto& text : behaviours) {
        devserver::Route route;
        devserver::Behaviour b;
        if (!ParseBehaviour(text, route, b)) {
            std::cerr << "bad --behave value: " << text << "\n";
            return 2;
        }
        server.SetBehaviour(route, b);
    }
    // The serving threads inherit this mask, so the signals reach only the sigwait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Has to come before Start: a thread copies the mask of its creator, so one started earlier
    // would still take the signals, and their default action would end the process without Stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        devserver::DevServer::Options o;
        o.port = port;
        o.recordFile = record;
        o.keepAliveSeconds = 5;
        server.Start(o);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // BaseUrl is read only after Start, since port 0 leaves the choice of the port to the bind.
    // std::endl flushes, so a script reading a pipe sees the line at once.
    std::cout << "devserver listening on " << server.BaseUrl() << " (requests: " << server.BaseUrl()
              << "/__dev/requests)" << std::endl;
    int sig = 0;
    // Blocks the main thread until one of the two signals is pending; the server answers on its
    // own threads meanwhile.
    sigwait(&signals, &sig);
    server.Stop();
    return 0;
}
