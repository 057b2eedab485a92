// The stats log, opened for reading as bytes, without translation of line ends. One
// implementation per platform (log_file_posix.cpp, log_file_windows.cpp): how a path is spelled
// and what counts as a device differ.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/file.hpp"

namespace statsstats::platform {

// A device or a socket, which may never end (a terminal, /dev/zero), or on Windows a folder: no
// log. what() says what it is.
struct NotAFileOrPipe : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Opens the log at `path` (UTF-8 on Windows, bytes elsewhere). Throws SystemFailure when the
// system refuses, NotAFileOrPipe for a device or socket.
File openLogFile(const std::string& path);

}  // namespace statsstats::platform
