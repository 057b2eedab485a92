/*
 * POSIX side of File: each method calls the system on the descriptor held in handle_ and throws
 * SystemFailure with strerror's text. read and readAt retry on EINTR, write fails on it. write
 * counts accepted bytes in written_, and close gives up the descriptor before the call.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file.hpp"
#include "platform/system_failure.hpp"

namespace statsstats::platform {
namespace {

[[noreturn]] void fail(int error) {
    throw SystemFailure(error, std::strerror(error));
}

// Handles here are descriptors, stored widened to intptr_t, so narrowing back loses nothing.
int fd(std::intptr_t handle) {
    return static_cast<int>(handle);
}

}  // namespace

void File::closeQuietly(std::intptr_t handle) noexcept {
    ::close(fd(handle));
}

std::size_t File::read(std::span<char> into) {
    for (;;) {
        const ssize_t got = ::read(fd(handle_), into.data(), into.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        // Cut short by a signal that did not end the run (a pipe's read; a file's is not): on.
        if (errno != EINTR) fail(errno);
    }
}

std::optional<std::uint64_t> File::regularFileSize() const {
    struct stat status {};
    // A failed fstat also gives none rather than a throw.
    if (::fstat(fd(handle_), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t File::readAt(std::uint64_t offset, std::span<char> into) const {
    for (;;) {
        const ssize_t got =
            ::pread(fd(handle_), into.data(), into.size(), static_cast<off_t>(offset));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) fail(errno);
    }
}

void File::write(std::string_view bytes, const std::function<void()>& beforeEachCall) {
    while (!bytes.empty()) {
        if (beforeEachCall) beforeEachCall();
        // A short count loops: of 100 bytes, 64 accepted leaves 36 for the next call, with
        // beforeEachCall run first.
        const ssize_t count = ::write(fd(handle_), bytes.data(), bytes.size());
        if (count < 0) fail(errno);  // EINTR included: see the class
        bytes.remove_prefix(static_cast<std::size_t>(count));
        written_ += static_cast<std::uint64_t>(count);
    }
}

void File::truncate(std::uint64_t length) {
    if (::ftruncate(fd(handle_), static_cast<off_t>(length)) != 0) fail(errno);
}

void File::flushToDisk() {
    // A device or pipe has nothing to flush to disk.
    if (::fsync(fd(handle_)) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
}

void File::close() {
    // handle_ is kNone before close runs, so a throw leaves nothing for the destructor to close
    // twice.
    const int closing = fd(std::exchange(handle_, kNone));
    if (::close(closing) != 0 && errno != EINTR) fail(errno);
}

}  // namespace statsstats::platform
