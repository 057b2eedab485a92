#include "platform/file_access.hpp"

#include <utility>

namespace statsstats::platform::file_access {

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)), written_(std::exchange(other.written_, 0)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (handle_ != kNone) closeQuietly(handle_);
        handle_ = std::exchange(other.handle_, kNone);
        written_ = std::exchange(other.written_, 0);
    }
    return *this;
}

File::~File() {
    if (handle_ != kNone) closeQuietly(handle_);
}

std::string readWhole(const std::string& path) {
    // Grown on the heap: a run may have little stack (ulimit -s).
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    File in = openForReading(path);
    std::string content;
    for (;;) {
        const std::size_t had = content.size();
        content.resize(had + kBlock);
        const std::size_t got = in.read(std::span<char>(content.data() + had, kBlock));
        content.resize(had + got);
        if (got == 0) return content;
    }
}

}  // namespace statsstats::platform::file_access
