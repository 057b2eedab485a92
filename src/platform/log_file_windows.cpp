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

}  // namespace statsstats::platform
