/*
 * Reads through C stdio. A count of 0 with no stream error means end of file; only a stream error
 * throws.
 */
#include "platform/log_file.hpp"

#include <cerrno>
#include <cstring>

#include "platform/system_failure.hpp"

namespace statsstats::platform {

std::size_t LogFile::read(std::span<char> into) {
    const std::size_t count = std::fread(into.data(), 1, into.size(), file_.get());
    if (count == 0 && std::ferror(file_.get())) throw SystemFailure(errno, std::strerror(errno));
    return count;
}

}  // namespace statsstats::platform
