#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/log_file.hpp"
#include "platform/system_failure.hpp"
#include "platform/wide_text.hpp"

namespace statsstats::platform {

LogFile openLogFile(const std::string& path) {
    LogFile log;
    log.file_.reset(_wfopen(widen(path).c_str(), L"rb"));
    if (!log.file_) throw SystemFailure(errno, std::strerror(errno));
    // CON, NUL, COM1 and their like open as files but are devices.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(log.file_.get())));
    if (GetFileType(handle) == FILE_TYPE_CHAR) {
        throw NotAFileOrPipe("it is a device, not a file or pipe");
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
