// Memory for a log's records, backed by the system as cheaply as it can.
#pragma once

#include <cstddef>

namespace statsstats::platform {

// Asks the system to back all of `chunk` at once, with huge pages where it has them. Only a
// hint: where the system declines, the memory is the same, only slower to come by.
void backWithHugePages(void* chunk, std::size_t bytes);

}  // namespace statsstats::platform
