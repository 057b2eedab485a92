// Opening the stats log for reading, as bytes. One implementation per platform
// (log_file_posix.cpp, log_file_windows.cpp): how a path is spelled and what counts as a device
// differ.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace statsstats {

using LogFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Opens the log at `path` (UTF-8 on Windows, bytes elsewhere) for reading without translation
// of line ends. A device may never end (a terminal, /dev/zero): only files and pipes are logs.
// Throws std::runtime_error naming the path and the reason.
LogFile openLogFile(const std::string& path);

}  // namespace statsstats
