#include <windows.h>

#include <utility>

#include "platform/file_access.hpp"
#include "platform/wide_text.hpp"

namespace statsstats::platform::file_access {
namespace {

[[noreturn]] void fail(DWORD error) {
    throw SystemFailure(static_cast<int>(error), errorText(error));
}

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Where a name leads, its symbolic links and junctions followed: a table that is a link to a
// shared drive is replaced there, and the link stays. A name that leads nowhere yet, or only to
// itself, is kept as given, so that messages show it as the user wrote it.
std::string followLinks(const std::string& name) {
    const std::wstring wide = widen(name);
    const HANDLE handle =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return name;
    std::wstring followed(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, followed.data(), static_cast<DWORD>(followed.size()), 0);
    CloseHandle(handle);
    if (length == 0 || length >= followed.size()) return name;
    followed.resize(length);
    // The final path comes in the form for long paths; the plain form names the same file.
    if (followed.starts_with(L"\\\\?\\UNC\\")) {
        followed = L"\\\\" + followed.substr(8);
    } else if (followed.starts_with(L"\\\\?\\")) {
        followed.erase(0, 4);
    }
    std::wstring full(32768, L'\0');
    const DWORD fullLength =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(fullLength < full.size() ? fullLength : 0);
    return _wcsicmp(followed.c_str(), full.c_str()) == 0 ? name : narrow(followed);
}

}  // namespace

Target examine(const std::string& name) {
    Target target;
    target.path = followLinks(name);
    const DWORD attributes = GetFileAttributesW(widen(target.path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) fail(error);
        target.kind = Target::Kind::missing;
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        target.kind = Target::Kind::other;
    } else {
        target.kind = Target::Kind::regularFile;
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            target.notWritable = errorText(ERROR_ACCESS_DENIED);
        }
    }
    return target;
}

void File::closeQuietly(std::intptr_t handle) noexcept {
    CloseHandle(handleOf(handle));
}

void File::write(std::string_view bytes, const std::function<void()>& beforeEachCall) {
    while (!bytes.empty()) {
        if (beforeEachCall) beforeEachCall();
        const DWORD chunk =
            bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(handleOf(handle_), bytes.data(), chunk, &written, nullptr)) {
            fail(GetLastError());
        }
        bytes.remove_prefix(written);
        written_ += written;
    }
}

std::size_t File::read(std::span<char> into) {
    const DWORD chunk = into.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(into.size());
    DWORD got = 0;
    if (!ReadFile(handleOf(handle_), into.data(), chunk, &got, nullptr)) fail(GetLastError());
    return got;
}

void File::truncate(std::uint64_t length) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(length);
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
    if (!CloseHandle(handleOf(std::exchange(handle_, kNone)))) fail(GetLastError());
}

File createNew(const std::string& path) {
    File file;
    const HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail(GetLastError());
    file.handle_ = reinterpret_cast<std::intptr_t>(handle);
    return file;
}

bool alreadyExists(const SystemFailure& failure) {
    return failure.code == ERROR_FILE_EXISTS || failure.code == ERROR_ALREADY_EXISTS;
}

bool folderRefusesNewFiles(const SystemFailure& failure) {
    return failure.code == ERROR_ACCESS_DENIED;
}

bool nameTooLong(const SystemFailure& failure) {
    return failure.code == ERROR_FILENAME_EXCED_RANGE;
}

File openInPlace(const std::string& path) {
    File file;
    const HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail(GetLastError());
    file.handle_ = reinterpret_cast<std::intptr_t>(handle);
    return file;
}

File openForReading(const std::string& path) {
    File file;
    const HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail(GetLastError());
    file.handle_ = reinterpret_cast<std::intptr_t>(handle);
    return file;
}

// Access to a new file follows its folder's, as Windows users expect; nothing to copy.
void copyPermissions(const std::string&, const std::string&) {}

void moveOnto(const std::string& from, const std::string& to) {
    // One step, and on disk before it returns.
    if (!MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(GetLastError());
    }
}

// MOVEFILE_WRITE_THROUGH has already made the rename durable.
void syncFolderOf(const std::string&) {}

void removeFile(const std::string& path) noexcept {
    DeleteFileW(widen(path).c_str());
}

std::string_view textLineEnd() {
    return "\r\n";
}

}  // namespace statsstats::platform::file_access
