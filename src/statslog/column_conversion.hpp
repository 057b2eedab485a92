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

// A real read but not yet rounded: `significand` times 10^`exponent`, where the significand and
// the power of ten are exact doubles, so that round()'s one operation is correctly rounded. A
// line's reals are rounded together, after all are read: their divisions then run back to back.
struct PendingReal {
    double significand;
    std::int32_t exponent;  // from kMinExponent to kMaxExponent

    static constexpr int kMinExponent = -22;
    static constexpr int kMaxExponent = 22;
    static constexpr std::array<double, kMaxExponent - kMinExponent + 1> kMultipliers = {
        1,   1,   1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,
        1,   1,   1,    1,    1,    1,    1,    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    static constexpr std::array<double, kMaxExponent - kMinExponent + 1> kDivisors = {
        1e22, 1e21, 1e20, 1e19, 1e18, 1e17, 1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9, 1e8,
        1e7,  1e6,  1e5,  1e4,  1e3,  1e2,  1e1,  1,    1,    1,    1,    1,    1,    1,   1,
        1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,    1,   1};

    // The nearest double, then the nearest float, which cannot overflow here.
    float round() const {
        const auto i = static_cast<std::size_t>(exponent - kMinExponent);
        return static_cast<float>(significand * kMultipliers[i] / kDivisors[i]);
    }
};

// Leading white space, then the longest prefix [sign] digits [. digits] [(e|E|d|D) [sign] digits]
// with a digit before the exponent; `value.round()` is then its nearest double rounded to the
// nearest float (an infinity if too large). "inf", "nan" and hexadecimal give 0: never a
// not-a-number.
const char* parseRealPrefix(const char* first, const char* last, PendingReal& value);

// Reads two reals as parseRealPrefix does, in one call, so that the two overlap in the processor.
void parseTwoRealPrefixes(const char* first, const char* second, const char* last,
                          PendingReal& firstValue, PendingReal& secondValue);

}  // namespace statsstats
