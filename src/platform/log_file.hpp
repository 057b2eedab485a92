// The stats log, opened for reading as bytes, without translation of line ends. One
// implementation per platform (log_file_posix.cpp, log_file_windows.cpp): how a path is spelled
// and what counts as a device differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace statsstats::platform {

class LogFile {
  public:
    // Fills the start of `into` and returns how much it filled: 0 at the end of the log. Throws
    // SystemFailure.
    std::size_t read(std::span<char> into);

    // The size of a regular file, or none for a pipe and whatever else cannot be read from a
    // place of one's choosing.
    std::optional<std::uint64_t> regularFileSize() const;
    // Fills the start of `into` from `offset` on, without moving the place read() reads from on
    // POSIX (it does on Windows); several threads may call it at once. 0 at the end. Throws
    // SystemFailure.
    std::size_t readAt(std::uint64_t offset, std::span<char> into) const;

  private:
    friend LogFile openLogFile(const std::string& path);
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Close> file_;
};

// A device or a socket, which may never end (a terminal, /dev/zero), or on Windows a folder: no
// log. what() says what it is.
struct NotAFileOrPipe : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Opens the log at `path` (UTF-8 on Windows, bytes elsewhere). Throws SystemFailure when the
// system refuses, NotAFileOrPipe for a device or socket.
LogFile openLogFile(const std::string& path);

}  // namespace statsstats::platform
