/*
 * Implements File over Windows handles: the stored integer is cast back to a HANDLE for each call,
 * and no call asks for more bytes than one Windows call can count. A failed call throws
 * SystemFailure with the Windows error code and its text. Reading past the end, or from a pipe
 * whose writer has closed, gives 0 bytes rather than a failure.
 */
#include <windows.h>

#include <utility>

#include "platform/file.hpp"
#include "platform/system_failure.hpp"
#include "platform/wide_text.hpp"

namespace statsstats::platform {
namespace {

[[noreturn]] void fail(DWORD error) {
    throw SystemFailure(static_cast<int>(error), errorText(error));
}

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// At most the largest call, in the 32 bits Windows counts a call's bytes in.
DWORD callSize(std::size_t bytes) {
    // Any size at or above kLargestCall is cut to kLargestCall, so callers read again, or write()
    // loops, for the rest.
    return static_cast<DWORD>(bytes < kLargestCall ? bytes : kLargestCall);
}

}  // namespace

void File::closeQuietly(std::intptr_t handle) noexcept {
    CloseHandle(handleOf(handle));
}

std::size_t File::read(std::span<char> into) {
    DWORD got = 0;
    if (!ReadFile(handleOf(handle_), into.data(), callSize(into.size()), &got, nullptr)) {
        const DWORD error = GetLastError();
        // A pipe whose writer has closed it has ended, as the C runtime reads it.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
        fail(error);
    }
    return got;
}

std::optional<std::uint64_t> File::regularFileSize() const {
    LARGE_INTEGER size;
    // A pipe, a console or a handle whose size cannot be asked all give nullopt.
    if (GetFileType(handleOf(handle_)) != FILE_TYPE_DISK ||
        !GetFileSizeEx(handleOf(handle_), &size)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t File::readAt(std::uint64_t offset, std::span<char> into) const {
    OVERLAPPED at{};
    // The 64-bit offset is split into two 32-bit halves: 0x100000010 gives Offset 0x10 and
    // OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(handleOf(handle_), into.data(), callSize(into.size()), &got, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) return 0;
        fail(error);
    }
    return got;
}

void File::write(std::string_view bytes, const std::function<void()>& beforeEachCall) {
    while (!bytes.empty()) {
        // Runs before each WriteFile, so a check between pieces can stop a long write.
        if (beforeEachCall) beforeEachCall();
        DWORD written = 0;
        if (!WriteFile(handleOf(handle_), bytes.data(), callSize(bytes.size()), &written,
                       nullptr)) {
            fail(GetLastError());
        }
        // A partial write leaves the rest in `bytes` for the next pass, and written_ counts only
        // what was accepted.
        bytes.remove_prefix(written);
        written_ += written;
    }
}

void File::truncate(std::uint64_t length) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(length);
    // Moves the file pointer to `length` and ends the file there, so later writes also start at
    // `length`.
    if (!SetFilePointerEx(handleOf(handle_), position, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(handleOf(handle_))) {
        fail(GetLastError());
    }
}

void File::flushToDisk() {
    // A device such as NUL has nothing to flush.
    if (!FlushFileBuffers(handleOf(handle_))) {
        const DWORD error = GetLastError();
        if (error != ERROR_INVALID_FUNCTION && error != ERROR_INVALID_HANDLE) fail(error);
    }
}

void File::close() {
    // handle_ becomes kNone before CloseHandle runs, whether or not the close then succeeds.
    if (!CloseHandle(handleOf(std::exchange(handle_, kNone)))) fail(GetLastError());
}

}  // namespace statsstats::platform
