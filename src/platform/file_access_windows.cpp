#include <windows.h>

#include <utility>

#include "platform/file_access.hpp"
#include "platform/file_hold.hpp"
#include "platform/wide_text.hpp"

namespace statsstats::platform::file_access {
namespace {

[[noreturn]] void fail(DWORD error) {
    throw SystemFailure(static_cast<int>(error), errorText(error));
}

// Whether a refusal to replace `path` came of another program's open handle on it rather than
// of the user's rights: Windows says "Access is denied" for both. A program that holds it
// without sharing its deletion keeps this process from opening it to delete it; one that
// shares even that lets the open succeed, and the open proves the right to delete it.
bool heldRatherThanRefused(const std::wstring& path) {
    const HANDLE probe =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return isHoldError(GetLastError());
    CloseHandle(probe);
    return true;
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

IsAFolder::IsAFolder() : SystemFailure(ERROR_DIRECTORY, "it is a folder") {}

HANDLE openExisting(const std::string& path, DWORD access, DWORD sharing, const StopWaiting& stop) {
    const std::wstring wide = widen(path);
    HANDLE handle = INVALID_HANDLE_VALUE;
    const DWORD error = waitOutHolds(
        [&] {
            handle = CreateFileW(wide.c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            return handle != INVALID_HANDLE_VALUE;
        },
        isHoldError, stop);
    if (error == 0) return handle;
    if (isHoldError(error)) throw HeldOpen(static_cast<int>(error), errorText(error));
    // Windows refuses to open a folder as "Access is denied", which says nothing to the user.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw IsAFolder();
    }
    fail(error);
}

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
            // How to make it writable again, in the words of Explorer's Properties and of cmd.exe.
            const std::string quoted = target.path.find(' ') == std::string::npos
                                           ? target.path
                                           : "\"" + target.path + "\"";
            target.writeRefused =
                "it is read-only; clear its Read-only attribute (for instance, "
                "attrib -r " +
                quoted + ") and run again";
        }
    }
    return target;
}

File createNew(const std::string& path) {
    const HANDLE handle = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail(GetLastError());
    return File(reinterpret_cast<std::intptr_t>(handle));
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

File openInPlace(const std::string& path, const StopWaiting& stop) {
    return File(
        reinterpret_cast<std::intptr_t>(openExisting(path, GENERIC_WRITE, FILE_SHARE_READ, stop)));
}

File openForReading(const std::string& path, const StopWaiting& stop) {
    return File(
        reinterpret_cast<std::intptr_t>(openExisting(path, GENERIC_READ, FILE_SHARE_READ, stop)));
}

// Access to a new file follows its folder's, as Windows users expect. What the user set on the
// table is kept: hidden, system, not indexed. The archive attribute is set, as on any file
// written: the new table is due for a backup.
void copyPermissions(const std::string& model, const std::string& path) {
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = GetFileAttributesW(widen(model).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & kKept) == 0) return;
    SetFileAttributesW(widen(path).c_str(), FILE_ATTRIBUTE_ARCHIVE | (attributes & kKept));
}

void moveOnto(const std::string& from, const std::string& to, const StopWaiting& stop) {
    const std::wstring source = widen(from);
    const std::wstring target = widen(to);
    bool lastHeld = false;  // what the last refusal was found to be
    const auto held = [&](DWORD error) {
        lastHeld =
            isHoldError(error) || (error == ERROR_ACCESS_DENIED && heldRatherThanRefused(target));
        return lastHeld;
    };
    // One step, and on disk before it returns.
    const DWORD error = waitOutHolds(
        [&] {
            return MoveFileExW(source.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        },
        held, stop);
    if (error == 0) return;
    if (lastHeld) throw HeldOpen(static_cast<int>(error), errorText(error));
    fail(error);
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
