// Runs of decimal digits, eight bytes at a time, without a loop the processor would mispredict.
// Each helper takes a window from swar::loadEightBytes xor-ed with eachByte('0'), which makes each
// digit its value (docs/DESIGN.md, section 2).
#pragma once

#include <bit>
#include <cstdint>

#include "statslog/swar.hpp"

// Forced inline on the way of every number: a call would cost more than the work.
#define STATSSTATS_HOT [[gnu::always_inline]] inline

namespace statsstats::swar {

// Internal linkage: with external linkage, GCC 12 compiles the conversions that inline these
// otherwise (other registers, another block order) than the code whose speed was measured.
namespace {

// The value of eight digits, the first the most significant: "12345678" gives 12,345,678. The
// pairings of Muła, Lee, Lemire and fast_float's aqrit (docs/DESIGN.md, section 2).
STATSSTATS_HOT std::uint64_t valueOfEightDigits(std::uint64_t digits) {
    constexpr std::uint64_t kBytes0And4 = 0x000000FF000000FFull;
    constexpr std::uint64_t kTimes100And1000000 = 0x000F424000000064ull;
    constexpr std::uint64_t kTimes1And10000 = 0x0000271000000001ull;
    digits = (digits * 10) + (digits >> 8);
    return (((digits & kBytes0And4) * kTimes100And1000000) +
            (((digits >> 16) & kBytes0And4) * kTimes1And10000)) >>
           32;
}

// How many bytes are digits before the first that is not, 0 to 8, by countmore of Bit Twiddling
// Hacks (docs/DESIGN.md, section 2).
STATSSTATS_HOT int digitRun(std::uint64_t t) {
    const std::uint64_t nonDigits = (((t & eachByte(0x7F)) + eachByte(0x76)) | t) & eachByte(0x80);
    return nonDigits == 0 ? 8 : std::countr_zero(nonDigits) / 8;
}

// The value of the first `run` digits of the window (0 to 8): shifted up, they are the last of
// eight digits with leading zeros. A run of 0 is not shifted by 64, which is undefined.
STATSSTATS_HOT std::uint64_t leadingDigitsValue(std::uint64_t t, int run) {
    return run == 0 ? 0 : valueOfEightDigits(t << (64 - 8 * run));
}

}  // namespace
}  // namespace statsstats::swar
