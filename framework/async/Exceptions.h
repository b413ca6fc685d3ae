#pragma once

// Errors raised by the asynchronous framework. Messages are fixed where callers match on them.

#include <stdexcept>
#include <string>

namespace async {

// A required argument was missing; ParamName() names it.
class ArgumentNullException : public std::invalid_argument {
public:
    explicit ArgumentNullException(const std::string& paramName)
        : std::invalid_argument("Value cannot be null. (Parameter '" + paramName + "')"),
          m_sParamName(paramName) {}
    const std::string& ParamName() const { return m_sParamName; }

private:
    std::string m_sParamName;
};

// A bad argument other than a missing one (duplicate keys and the like).
class ArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class NotSupportedException : public std::logic_error {
public:
    NotSupportedException() : std::logic_error("Specified method is not supported.") {}
    explicit NotSupportedException(const std::string& message) : std::logic_error(message) {}
};

class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
    explicit OperationCanceledException(const std::string& message) : std::runtime_error(message) {}
};

class TimeoutException : public std::runtime_error {
public:
    TimeoutException() : std::runtime_error("The operation has timed out.") {}
    explicit TimeoutException(const std::string& message) : std::runtime_error(message) {}
};

class RejectedExecutionException : public std::runtime_error {
public:
    explicit RejectedExecutionException(const std::string& message) : std::runtime_error(message) {}
};

// A general error made from a message (SetException(message)).
class AsyncException : public std::runtime_error {
public:
    explicit AsyncException(const std::string& message) : std::runtime_error(message) {}
};

// The message of a stored error; "" for none, "unknown error!" when it is not a std::exception.
std::string ErrorMessage(const std::exception_ptr& error);

}  // namespace async
