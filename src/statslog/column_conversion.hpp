// A column's text as a number: the numeric prefix of the text, 0 if there is none. Why each fast
// path gives exactly the slow path's result: docs/DESIGN.md, section 3.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace statsstats {

// Like std::from_chars, both return where the numeric prefix of [first, last) ended, `first` for
// none; they read nothing outside the range and never fail: no number gives 0.

// Leading white space, an optional sign, then decimal digits up to the first non-digit.
// Values beyond the 32-bit range give the nearest limit.
const char* parseIntPrefix(const char* first, const char* last, std::int32_t& value);

// A real read but not yet rounded: `significand` times the power of ten at index `scale` of the
// tables below, scaleOf(exponent) for 10^exponent, or scaleOf(exponent, true) for -10^exponent,
// which the quick shapes (quick_numbers.hpp) take for a negative real: they keep its significand
// without its sign, as flipping it would take it out of a vector register and back. The
// significand and the power of ten are exact doubles, so that round()'s one operation is
// correctly rounded. A line's reals are rounded together, after all are read: their divisions
// then run back to back.
struct PendingReal {
    double significand;
    std::int32_t scale;

    static constexpr int kMinExponent = -22;
    static constexpr int kMaxExponent = 22;
    static constexpr std::size_t kScales = kMaxExponent - kMinExponent + 1;
    // The powers of ten for each exponent, then the same with the multiplier negated: multiplying
    // by -1 is exact too, and -0 stays -0.
    static constexpr std::array<double, 2 * kScales> kMultipliers = {
        1,     1,     1,     1,     1,     1,     1,     1,     1,     1,     1,     1,    1,
        1,     1,     1,     1,     1,     1,     1,     1,     1,     1e0,   1e1,   1e2,  1e3,
        1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15, 1e16,
        1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  -1,    -1,    -1,    -1,    -1,    -1,   -1,
        -1,    -1,    -1,    -1,    -1,    -1,    -1,    -1,    -1,    -1,    -1,    -1,   -1,
        -1,    -1,    -1e0,  -1e1,  -1e2,  -1e3,  -1e4,  -1e5,  -1e6,  -1e7,  -1e8,  -1e9, -1e10,
        -1e11, -1e12, -1e13, -1e14, -1e15, -1e16, -1e17, -1e18, -1e19, -1e20, -1e21, -1e22};
    static constexpr std::array<double, 2 * kScales> kDivisors = {
        1e22, 1e21, 1e20, 1e19, 1e18, 1e17, 1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9, 1e8,
        1e7,  1e6,  1e5,  1e4,  1e3,  1e2,  1e1,  1,    1,    1,    1,    1,    1,    1,   1,
        1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,   1,
        1e22, 1e21, 1e20, 1e19, 1e18, 1e17, 1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9, 1e8,
        1e7,  1e6,  1e5,  1e4,  1e3,  1e2,  1e1,  1,    1,    1,    1,    1,    1,    1,   1,
        1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,   1};

    // Where kMinExponent <= exponent <= kMaxExponent.
    static constexpr std::int32_t scaleOf(std::int64_t exponent, bool negative = false) {
        return static_cast<std::int32_t>(exponent - kMinExponent) +
               (negative ? static_cast<std::int32_t>(kScales) : 0);
    }

    // The nearest double, then the nearest float, which cannot overflow here.
    float round() const {
        const auto i = static_cast<std::size_t>(scale);
        return static_cast<float>(significand * kMultipliers[i] / kDivisors[i]);
    }
};

// Leading white space, then the longest prefix [sign] digits [. digits] [(e|E|d|D) [sign] digits]
// with a digit before the exponent; `value.round()` is then its nearest double rounded to the
// nearest float (an infinity if too large). "inf", "nan" and hexadecimal give 0: never a
// not-a-number.
const char* parseRealPrefix(const char* first, const char* last, PendingReal& value);

}  // namespace statsstats
