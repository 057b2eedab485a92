#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log_file.hpp"
#include "platform/system_failure.hpp"

namespace statsstats::platform {

LogFile openLogFile(const std::string& path) {
    // Looked at before opening: opening a device can itself wait or act.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 &&
        (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISSOCK(status.st_mode))) {
        throw NotAFileOrPipe("it is a device or socket, not a file or pipe");
    }
    LogFile log;
    log.file_.reset(std::fopen(path.c_str(), "rb"));
    if (!log.file_) throw SystemFailure(errno, std::strerror(errno));
    // The reader has its own large buffer; a second one in stdio would only copy.
    std::setvbuf(log.file_.get(), nullptr, _IONBF, 0);
    return log;
}

std::optional<std::uint64_t> LogFile::regularFileSize() const {
    struct stat status {};
    if (::fstat(fileno(file_.get()), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t LogFile::readAt(std::uint64_t offset, std::span<char> into) const {
    for (;;) {
        const ssize_t got =
            ::pread(fileno(file_.get()), into.data(), into.size(), static_cast<off_t>(offset));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw SystemFailure(errno, std::strerror(errno));
    }
}

}  // namespace statsstats::platform
