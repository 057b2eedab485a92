#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/log_file.hpp"
#include "platform/system_failure.hpp"

namespace statsstats::platform {

File openLogFile(const std::string& path) {
    // Looked at before opening: opening a device can itself wait or act.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 &&
        (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISSOCK(status.st_mode))) {
        throw NotAFileOrPipe("it is a device or socket, not a file or pipe");
    }
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0) throw SystemFailure(errno, std::strerror(errno));
    return File(opened);
}

}  // namespace statsstats::platform
