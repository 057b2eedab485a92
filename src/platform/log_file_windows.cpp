#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/log_file.hpp"
#include "platform/wide_text.hpp"

namespace statsstats {

LogFile openLogFile(const std::string& path) {
    LogFile file(_wfopen(windows::widen(path).c_str(), L"rb"), &std::fclose);
    if (!file) {
        throw std::runtime_error("cannot open stats log '" + path + "': " + std::strerror(errno));
    }
    // CON, NUL, COM1 and their like open as files but are devices.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file.get())));
    if (GetFileType(handle) == FILE_TYPE_CHAR) {
        throw std::runtime_error("cannot read stats log '" + path +
                                 "': it is a device, not a file or pipe");
    }
    return file;
}

}  // namespace statsstats
