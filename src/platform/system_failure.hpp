// A call the system refused, and the words for refusals that every file shares.
#pragma once

#include <stdexcept>
#include <string>

namespace statsstats::platform {

// The error number (errno, or GetLastError on Windows); what() is the system's reason in words
// ("Permission denied").
struct SystemFailure : std::runtime_error {
    SystemFailure(int errorCode, const std::string& reason)
        : std::runtime_error(reason), code(errorCode) {}
    int code;
};

// The reason a failure gives where memory ran out: std::bad_alloc's own words say nothing to a
// user.
inline constexpr const char* kOutOfMemory = "out of memory";

// What a user is asked to do where another program holds a file open (Windows): a spreadsheet
// that shows the table, a program that writes the log.
inline constexpr const char* kCloseAndRunAgain = "close that program and run again";

}  // namespace statsstats::platform
