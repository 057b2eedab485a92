#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/file_hold.hpp"
#include "platform/log_file.hpp"
#include "platform/system_failure.hpp"
#include "platform/wide_text.hpp"

namespace statsstats::platform {
namespace {

// cmd.exe hands `*.csv` over as it stands; no file name holds either character. The prefix of
// a long path (\\?\) is no wildcard.
bool holdsWildcard(std::string_view path) {
    if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) path.remove_prefix(4);
    return path.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

LogFile openLogFile(const std::string& path) {
    if (holdsWildcard(path)) {
        throw SystemFailure(ERROR_INVALID_NAME,
                            "wildcards (* and ?) are not expanded: name one log");
    }
    const std::wstring wide = widen(path);
    HANDLE handle = INVALID_HANDLE_VALUE;
    // Others may go on reading and writing it, as they may while the C runtime reads a file.
    const DWORD error = waitOutHolds(
        [&] {
            handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            return handle != INVALID_HANDLE_VALUE;
        },
        isHoldError);
    if (error != 0) {
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            throw NotAFileOrPipe("it is a folder, not a file");
        }
        if (isHoldError(error)) {
            throw SystemFailure(static_cast<int>(error),
                                "another program has it open and keeps others from reading it; "
                                "close that program and run again");
        }
        throw SystemFailure(static_cast<int>(error), errorText(error));
    }
    // CON, NUL, COM1 and their like open as files but are devices.
    if (GetFileType(handle) == FILE_TYPE_CHAR) {
        CloseHandle(handle);
        throw NotAFileOrPipe("it is a device, not a file or pipe");
    }
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        CloseHandle(handle);
        throw SystemFailure(errno, std::strerror(errno));
    }
    LogFile log;
    log.file_.reset(_fdopen(descriptor, "rb"));
    if (!log.file_) {
        const int cause = errno;
        _close(descriptor);
        throw SystemFailure(cause, std::strerror(cause));
    }
    // The reader has its own large buffer; a second one in stdio would only copy.
    std::setvbuf(log.file_.get(), nullptr, _IONBF, 0);
    return log;
}

namespace {

HANDLE handleOf(std::FILE* file) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

}  // namespace

std::optional<std::uint64_t> LogFile::regularFileSize() const {
    const HANDLE handle = handleOf(file_.get());
    LARGE_INTEGER size;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t LogFile::readAt(std::uint64_t offset, std::span<char> into) const {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD chunk = into.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(into.size());
    DWORD got = 0;
    if (!ReadFile(handleOf(file_.get()), into.data(), chunk, &got, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) return 0;
        throw SystemFailure(static_cast<int>(error), errorText(error));
    }
    return got;
}

}  // namespace statsstats::platform
