#include <cerrno>
#include <cstring>

#include "platform/console.hpp"
#include "platform/system_failure.hpp"

namespace statsstats::platform {

// A terminal takes the bytes as they are: it shows them in its own encoding.
ConsoleStream::ConsoleStream(std::FILE* stream) : stream_(stream) {}

void ConsoleStream::write(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stream_) == text.size()) return;
    throw SystemFailure(errno, std::strerror(errno));
}

void ConsoleStream::flush() {
    if (std::fflush(stream_) == 0) return;
    throw SystemFailure(errno, std::strerror(errno));
}

// A terminal's window belongs to its shell, which outlives the process.
bool consoleMadeForThisProcess() {
    return false;
}

void waitForAKey(std::string_view) {}

}  // namespace statsstats::platform
