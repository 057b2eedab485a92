#include "platform/record_memory.hpp"

namespace statsstats::platform {

// Large pages on Windows need a privilege that ordinary users lack: ordinary memory it is.
void backWithHugePages(void*, std::size_t) {}

}  // namespace statsstats::platform
