#include "statslog/comma_scan.hpp"

#include <initializer_list>

#include "statslog/swar.hpp"

namespace statsstats {
namespace {

// One bit for each of the eight bytes at p, set where the byte is a comma (bit i for byte i).
std::uint64_t commaMask8(const char* p) {
    const std::uint64_t highBits = swar::zeroBytes(swar::loadEightBytes(p) ^ swar::eachByte(','));
    // Gathers the eight marks into the top byte without a carry (docs/DESIGN.md, section 2).
    return (highBits * 0x0002040810204081ull) >> 56;
}

}  // namespace

std::uint64_t commaMask64Portable(const char* p) {
    std::uint64_t mask = 0;
    for (std::size_t word = 0; word < 8; ++word) mask |= commaMask8(p + 8 * word) << (8 * word);
    return mask;
}

bool runsCommaScan(CommaScan scan) {
    switch (scan) {
        case CommaScan::portable:
            return true;
        case CommaScan::sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case CommaScan::avx2:
#if defined(STATSSTATS_AVX2_SCAN)
            // The AVX2 path also counts and finds bits with POPCNT, BMI1 and BMI2, which every
            // processor with AVX2 has in practice; asked all the same.
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                   __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#else
            return false;
#endif
    }
    return false;
}

CommaScan fastestCommaScan() {
    for (const CommaScan scan : {CommaScan::avx2, CommaScan::sse2}) {
        if (runsCommaScan(scan)) return scan;
    }
    return CommaScan::portable;
}

}  // namespace statsstats
