// The program's failures. Every failure is an exception that travels up to
// the handler boundary of the Qt event that caused it (see the app's
// guard), which shows its message and lets the program go on.
//
// Messages are UTF-8: they carry file paths, which are native text.
#pragma once

#include <stdexcept>
#include <string>

namespace lumeria {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that is missing or cannot be read: "Cannot open file <path>".
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A book file that breaks the format's limits.
class EBookFormatError : public Exception {
public:
    using Exception::Exception;
};

// The settings store: a value of the wrong type, or a write that failed.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// A silent failure: it ends the handler, and no message is shown.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// The text of the message box for a failure message: a full stop is added
// when the message's last byte sorts above "." (so none after ".", a blank,
// "!", "'", ")", "," or "-").
std::string ErrorBoxText(const std::string& message);

} // namespace lumeria
