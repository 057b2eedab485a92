#include "platform/file_access.hpp"

namespace statsstats::platform::file_access {

std::string readWhole(const std::string& path, const StopWaiting& stop) {
    // Grown on the heap: a run may have little stack (ulimit -s).
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    File in = openForReading(path, stop);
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
