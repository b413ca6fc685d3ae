#pragma once

#include <string>

namespace game::net {

// Which edition runs, as the application manager decided from the host's language answer.
// The shell sets it once at start; the event log and the task submitter read it.
enum class Edition { General, Ruveda };

struct NetEdition {
    static Edition Current();
    static void Set(Edition edition);
    static bool IsHwApp() { return Current() == Edition::Ruveda; }

    // The usage event and base-value refresh of the running edition's reporter (what the
    // application manager's Report and ResetValue forward to).
    static void Report(const std::string& e, const std::string& ev);
    static void ResetValue();
};

}  // namespace game::net
