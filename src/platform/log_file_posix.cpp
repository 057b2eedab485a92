#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/log_file.hpp"

namespace statsstats {

LogFile openLogFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 &&
        (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISSOCK(status.st_mode))) {
        throw std::runtime_error("cannot read stats log '" + path +
                                 "': it is a device or socket, not a file or pipe");
    }
    LogFile file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        throw std::runtime_error("cannot open stats log '" + path + "': " + std::strerror(errno));
    }
    return file;
}

}  // namespace statsstats
