// Files that another program holds open: a virus scanner, an indexer or a sync client reads a
// file for a moment, a spreadsheet for as long as it shows it. Windows refuses to open or
// replace a file so held, where POSIX systems let both go on. Only for the Windows files of
// this folder.
#pragma once

#include <windows.h>

#include <string>

#include "platform/file_access.hpp"

namespace statsstats::platform {

// Whether Windows refused for another program's open handle, not for want of permission.
inline bool isHoldError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_USER_MAPPED_FILE;
}

// Calls `call` (true when it succeeded) until it succeeds, fails for a reason `isHold` does not
// take for another program's hold, or such holds have lasted two seconds, or `stop` (where
// given) says to stop: a signal has come, say. Returns 0, or the last error.
template <class Call, class IsHold>
DWORD waitOutHolds(Call call, IsHold isHold, const file_access::StopWaiting& stop) {
    constexpr ULONGLONG kPatienceMs = 2000;
    constexpr DWORD kPollMs = 50;
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (call()) return 0;
        const DWORD error = GetLastError();
        if (!isHold(error) || GetTickCount64() - start >= kPatienceMs || (stop && stop())) {
            return error;
        }
        Sleep(kPollMs);
    }
}

}  // namespace statsstats::platform

namespace statsstats::platform::file_access {

// Opens an existing file, waiting out another program's hold on it for a moment. Throws HeldOpen
// where the hold lasts, IsAFolder for a folder, SystemFailure for any other refusal.
HANDLE openExisting(const std::string& path, DWORD access, DWORD sharing, const StopWaiting& stop);

}  // namespace statsstats::platform::file_access
