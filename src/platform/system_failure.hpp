// A call the system refused.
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

}  // namespace statsstats::platform
