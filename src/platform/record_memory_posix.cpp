/*
 * Both madvise hints are used only where the system headers define them; their results are
 * ignored.
 */
#include <sys/mman.h>

#include "platform/record_memory.hpp"

namespace statsstats::platform {

void backWithHugePages([[maybe_unused]] void* chunk, [[maybe_unused]] std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    ::madvise(chunk, bytes, MADV_HUGEPAGE);
#endif
#if defined(MADV_POPULATE_WRITE)
    ::madvise(chunk, bytes, MADV_POPULATE_WRITE);
#endif
}

}  // namespace statsstats::platform
