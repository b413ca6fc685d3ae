#pragma once

#include <string>

namespace game::native {

// One call to the native host: the operation, its parameter text and the NativeBridge handler
// that is to receive the answer (empty when no answer is expected).
struct NativeMethod {
    std::string callMethod;
    std::string callParams;
    std::string callbackMethod;
    // The parameter carries credentials: the log line shows neither it nor the envelope.
    bool secretParams = false;

    NativeMethod(std::string method, std::string params, std::string callback)
        : callMethod(std::move(method)),
          callParams(std::move(params)),
          callbackMethod(std::move(callback)) {}
    NativeMethod(std::string method, std::string params)
        : NativeMethod(std::move(method), std::move(params), {}) {}

    // The envelope {"callMethod":"…","callParams":"…","callbackMethod":"…"} with the parameter
    // URL-encoded (on iOS its double quotes are first escaped with a backslash, and the
    // encoded spaces are "%20"). The method names go in as they are: they are fixed names of
    // the protocol. On iOS this rewrites `callParams` with the escaped text.
    std::string toJsonString();
};

}  // namespace game::native
