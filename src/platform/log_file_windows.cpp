#include <windows.h>

#include "platform/file_access.hpp"
#include "platform/file_hold.hpp"
#include "platform/log_file.hpp"
#include "platform/system_failure.hpp"

namespace statsstats::platform {
namespace {

// cmd.exe hands `*.csv` over as it stands; no file name holds either character. The prefix of
// a long path (\\?\) is no wildcard.
bool holdsWildcard(std::string_view path) {
    if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) path.remove_prefix(4);
    return path.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

File openLogFile(const std::string& path) {
    if (holdsWildcard(path)) {
        throw SystemFailure(ERROR_INVALID_NAME,
                            "wildcards (* and ?) are not expanded: name one log");
    }
    HANDLE handle = INVALID_HANDLE_VALUE;
    try {
        // Others may go on reading and writing it, as they may while the C runtime reads a file.
        handle = file_access::openExisting(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr);
    } catch (const file_access::HeldOpen& e) {
        throw SystemFailure(e.code, std::string("another program has it open and keeps others from "
                                                "reading it; ") +
                                        kCloseAndRunAgain);
    } catch (const file_access::IsAFolder&) {
        throw NotAFileOrPipe("it is a folder, not a file");
    }
    File log(reinterpret_cast<std::intptr_t>(handle));
    // CON, NUL, COM1 and their like open as files but are devices.
    if (GetFileType(handle) == FILE_TYPE_CHAR) {
        throw NotAFileOrPipe("it is a device, not a file or pipe");
    }
    return log;
}

}  // namespace statsstats::platform
