// Numbers no one can foresee, from the system's entropy.
#pragma once

#include <cstdint>

namespace statsstats::platform {

// 64 bits drawn from the system's entropy source: a key for a hash that a log's author must not
// be able to defeat, a temporary file's name that no one can guess.
std::uint64_t drawRandomBits();

}  // namespace statsstats::platform
