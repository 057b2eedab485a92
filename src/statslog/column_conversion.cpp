#include "statslog/column_conversion.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "statslog/digit_runs.hpp"
#include "statslog/quick_numbers.hpp"
#include "statslog/swar.hpp"

namespace statsstats {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isExponentLetter(char c) {
    return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

STATSSTATS_HOT const char* skipSpace(const char* p, const char* last) {
    // Every white-space character is at or below ' ', and columns rarely start with one.
    while (p != last && static_cast<unsigned char>(*p) <= ' ' && isSpace(*p)) ++p;
    return p;
}

// Steps over a sign at p, if there is one; true for a minus.
STATSSTATS_HOT bool takeSign(const char*& p, const char* last) {
    if (p == last || (*p != '+' && *p != '-')) return false;
    return *p++ == '-';
}

// Appends the run of digits at p to `significand` and counts them in `digits`. Overflow wraps
// harmlessly: callers give up on more than 19 digits.
[[gnu::noinline]] const char* takeDigits(const char* p, const char* last,
                                         std::uint64_t& significand, int& digits) {
    while (last - p >= 8) {
        const std::uint64_t t =
            swar::loadEightBytes(p) ^ swar::eachByte('0');  // digits become 0..9
        const int run = swar::digitRun(t);
        if (run == 0) return p;
        significand = significand * quick::kPowersOfTen[run] + swar::leadingDigitsValue(t, run);
        digits += run;
        p += run;
        if (run < 8) return p;
    }
    for (; p != last && isDigit(*p); ++p, ++digits) {
        significand = significand * 10 + static_cast<unsigned>(*p - '0');
    }
    return p;
}

// Exponents saturate here, beyond any finite double and any count of digits a line can hold, so
// that adding the count cannot overflow.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;

// Reads an optional exponent ("e-006", "D+3") at p; returns where it ended, or p if none.
STATSSTATS_HOT const char* scanExponent(const char* p, const char* last, std::int64_t& exponent) {
    exponent = 0;
    if (p == last || !isExponentLetter(*p)) return p;
    const char* q = p + 1;
    const bool negative = takeSign(q, last);
    if (q == last || !isDigit(*q)) return p;
    for (; q != last && isDigit(*q); ++q) {
        if (exponent < kExponentLimit) exponent = exponent * 10 + (*q - '0');
    }
    if (negative) exponent = -exponent;
    return q;
}

// Such a significand with an exponent of at most 22 either way makes an exact pending real
// (Clinger's fast path).
constexpr std::uint64_t kMaxExactSignificand = std::uint64_t{1} << 53;
constexpr int kMaxQuickDigits = 19;  // always fit in 64 bits

// Doubles from halfway between FLT_MAX and 2^128 up round to infinity, which a cast of them would
// leave undefined.
STATSSTATS_HOT float toFloat(double d) {
    constexpr double kFirstToInfinity = 0x1.ffffffp127;
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (std::fabs(d) >= kFirstToInfinity) return d > 0 ? kInfinity : -kInfinity;
    return static_cast<float>(d);
}

// Converts the prefix at p (after white space) with std::from_chars, for any length. Out of line:
// it is rare, and inlined it would make every common number pay for its registers.
[[gnu::noinline, gnu::cold]] const char* parseLongReal(const char* p, const char* last,
                                                       double& value) {
    const char* const start = p;
    const bool negative = takeSign(p, last);
    const char* const mantissa = p;
    std::int64_t integerDigits = 0;         // after leading zeros
    std::int64_t leadingFractionZeros = 0;  // of a value below 1
    bool significant = false;
    bool inFraction = false;
    bool anyDigit = false;
    for (; p != last; ++p) {
        if (isDigit(*p)) {
            anyDigit = true;
            significant = significant || *p != '0';
            if (!inFraction && significant) ++integerDigits;
            if (inFraction && !significant) ++leadingFractionZeros;
        } else if (*p == '.' && !inFraction) {
            inFraction = true;
        } else {
            break;
        }
    }
    if (!anyDigit) {
        value = 0.0;
        return start;
    }
    std::int64_t exponent;
    p = scanExponent(p, last, exponent);
    if (!significant) {
        value = negative ? -0.0 : 0.0;
        return p;
    }
    // std::from_chars knows neither the "d" exponent letter nor a leading "+".
    std::string text;
    text.reserve(static_cast<std::size_t>(p - mantissa) + 1);
    if (negative) text.push_back('-');
    for (const char* c = mantissa; c != p; ++c) text.push_back(*c == 'd' || *c == 'D' ? 'e' : *c);
    double d = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), d);
    if (result.ec == std::errc::result_out_of_range) {
        // The decimal exponent of the leading digit tells an overflow from an underflow.
        const std::int64_t magnitude =
            exponent + (integerDigits > 0 ? integerDigits - 1 : -leadingFractionZeros - 1);
        d = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative) d = -d;
    }
    value = d;
    return p;
}

// Everything the common shape does not cover: white space, sixteen or more digits, the end of
// the line within reach, huge exponents, no number at all.
[[gnu::noinline]] const char* parseAnyReal(const char* first, const char* last,
                                           PendingReal& value) {
    const char* const start = skipSpace(first, last);
    const char* p = start;
    const bool negative = takeSign(p, last);

    std::uint64_t significand = 0;
    int digits = 0;
    p = takeDigits(p, last, significand, digits);
    int fractionDigits = 0;
    if (p != last && *p == '.') {
        const int integerDigits = digits;
        p = takeDigits(p + 1, last, significand, digits);
        fractionDigits = digits - integerDigits;
    }
    if (digits == 0) {
        value = PendingReal{0.0, PendingReal::scaleOf(0)};
        return first;
    }
    std::int64_t exponent;
    p = scanExponent(p, last, exponent);
    exponent -= fractionDigits;
    if (digits <= kMaxQuickDigits && significand <= kMaxExactSignificand &&
        exponent >= PendingReal::kMinExponent && exponent <= PendingReal::kMaxExponent) {
        const auto magnitude = static_cast<double>(significand);
        value = PendingReal{negative ? -magnitude : magnitude, PendingReal::scaleOf(exponent)};
        return p;
    }
    double d;
    p = parseLongReal(start, last, d);
    // Rounded to float here; exponent 0 multiplies and divides by 1, which keeps it as it is.
    value = PendingReal{toFloat(d), PendingReal::scaleOf(0)};
    return p;
}

// Up to seven digits with room for an eight-byte read, nearly every int of a log; null otherwise.
STATSSTATS_HOT const char* parseCommonInt(const char* p, const char* last, std::int32_t& value) {
    if (last - p < 9) return nullptr;
    const bool negative = *p == '-';
    p += static_cast<int>(negative) | static_cast<int>(*p == '+');
    const std::uint64_t digits = swar::loadEightBytes(p) ^ swar::eachByte('0');
    const int run = swar::digitRun(digits);
    if (run == 0 || run == 8) return nullptr;
    const auto magnitude = static_cast<std::int32_t>(swar::leadingDigitsValue(digits, run));
    value = negative ? -magnitude : magnitude;
    return p + run;
}

}  // namespace

const char* parseIntPrefix(const char* first, const char* last, std::int32_t& value) {
    if (const char* end = parseCommonInt(first, last, value)) return end;
    const char* p = skipSpace(first, last);
    const bool negative = takeSign(p, last);
    const char* const digits = p;
    while (p != last && *p == '0') ++p;  // leading zeros add nothing
    // Ten digits cannot overflow 64 bits; past them the value is beyond the limits anyway.
    std::uint64_t magnitude = 0;
    const char* const tenDigits = last - p > 10 ? p + 10 : last;
    for (; p != tenDigits && isDigit(*p); ++p)
        magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
    if (p == digits) {
        value = 0;
        return first;
    }
    if (p == tenDigits) {
        while (p != last && isDigit(*p)) {
            magnitude = std::uint64_t{1} << 32;
            ++p;
        }
    }
    constexpr std::uint64_t kMagnitudeOfMin = std::uint64_t{1} << 31;
    if (negative) {
        value = magnitude >= kMagnitudeOfMin ? std::numeric_limits<std::int32_t>::min()
                                             : -static_cast<std::int32_t>(magnitude);
    } else {
        value = magnitude >= kMagnitudeOfMin ? std::numeric_limits<std::int32_t>::max()
                                             : static_cast<std::int32_t>(magnitude);
    }
    return p;
}

const char* parseRealPrefix(const char* first, const char* last, PendingReal& value) {
    // Kept small, so that the common case needs no registers saved.
    if (last - first >= quick::kRoom) {
        if (const char* end = quick::commonReal(first, value)) return end;
    }
    return parseAnyReal(first, last, value);
}

}  // namespace statsstats
