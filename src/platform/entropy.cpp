#include "platform/entropy.hpp"

#include <memory>
#include <random>

namespace statsstats::platform {

// std::random_device reads the system's source (getrandom on Linux, rand_s on Windows).
std::uint64_t drawRandomBits() {
    // Some 5 KB: on the heap, as a run may have little stack (ulimit -s).
    const auto entropy = std::make_unique<std::random_device>();
    const std::uint64_t high = (*entropy)();
    return high << 32 ^ (*entropy)();
}

}  // namespace statsstats::platform
