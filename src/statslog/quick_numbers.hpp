// The shapes nearly every number of a log has, read inline and without a loop. Each declines what
// it does not cover, having decided nothing, and the careful conversions of column_conversion.hpp
// then read it. Each reads up to kRoom bytes from where it starts, which the caller makes sure
// are there (once for a whole line). Why each gives exactly the careful result: docs/DESIGN.md,
// section 3.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "statslog/column_conversion.hpp"
#include "statslog/comma_scan.hpp"
#include "statslog/digit_runs.hpp"
#include "statslog/swar.hpp"

namespace statsstats::quick {

// The bytes any quick shape may read from its start: a sign, sixteen bytes of mantissa, an
// exponent's letter and sign and a word of its digits, with some to spare.
inline constexpr std::ptrdiff_t kRoom = 32;

// Internal linkage, as in digit_runs.hpp: each caller gets the code compiled for its own place.
namespace {

inline constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                                 100000, 1000000, 10000000, 100000000};

// Masks of the low n bytes, for n from 0 to 8.
inline constexpr std::uint64_t kLowBytes[] = {0,
                                              0xFF,
                                              0xFFFF,
                                              0xFFFFFF,
                                              0xFFFFFFFF,
                                              0xFFFFFFFFFF,
                                              0xFFFFFFFFFFFF,
                                              0xFFFFFFFFFFFFFF,
                                              0xFFFFFFFFFFFFFFFF};

STATSSTATS_HOT bool isDigit(char c) {
    return static_cast<unsigned char>(c) - unsigned{'0'} <= 9;
}

// One or two digits and then a byte that is not one, as channel counts and channel numbers are.
STATSSTATS_HOT bool smallInt(const char* p, std::int32_t& value) {
    const unsigned first = static_cast<unsigned char>(p[0]) - unsigned{'0'};
    const unsigned second = static_cast<unsigned char>(p[1]) - unsigned{'0'};
    if (first > 9) return false;
    if (second > 9) {
        value = static_cast<std::int32_t>(first);
        return true;
    }
    if (isDigit(p[2])) return false;
    value = static_cast<std::int32_t>(10 * first + second);
    return true;
}

// Whether the `Count` columns from p on each hold a lone 0, "0,0,0,", as a data file's alarm
// flags nearly always do: a compare per eight bytes.
template <std::size_t Count>
STATSSTATS_HOT bool zeroRun(const char* p) {
    constexpr std::size_t kBytes = 2 * Count;
    static_assert(kBytes >= 8 && kBytes <= kRoom, "whole words, within reach");
    // "0," in every pair of bytes, the first in the lowest byte.
    constexpr std::uint64_t kZeros = 0x2C302C302C302C30;
    bool zeros = swar::loadEightBytes(p + kBytes - 8) == kZeros;  // the last word, overlapping
    for (std::size_t at = 0; at + 8 < kBytes; at += 8) {
        zeros &= swar::loadEightBytes(p + at) == kZeros;
    }
    return zeros;
}

// The exponent at p, after a mantissa that left `exponent` between -15 and 0, if there is one: a
// letter (e, E, d or D), a sign or none, then up to seven digits, read from one word. Adds it to
// `exponent` and returns where it ends, or p where there is none (as where no digit follows the
// letter); null for eight digits or more, or a sum beyond what a pending real holds.
STATSSTATS_HOT const char* shortExponent(const char* p, std::int64_t& exponent) {
    const auto letter = static_cast<char>(*p | 0x20);  // E and D as e and d
    if (letter != 'e' && letter != 'd') return p;
    const char* q = p + 1;
    const bool negative = *q == '-';
    q += static_cast<int>(negative) | static_cast<int>(*q == '+');
    const std::uint64_t t = swar::loadEightBytes(q) ^ swar::eachByte('0');
    const int run = swar::digitRun(t);
    if (run == 8) return nullptr;
    if (run == 0) return p;
    const auto written = static_cast<std::int64_t>(swar::leadingDigitsValue(t, run));
    exponent += negative ? -written : written;
    if (exponent < PendingReal::kMinExponent || exponent > PendingReal::kMaxExponent) {
        return nullptr;
    }
    return q + run;
}

// A significand below 2^53, exact as a double, with its sign and exponent.
STATSSTATS_HOT void setPending(PendingReal& value, std::uint64_t significand, bool negative,
                               std::int64_t exponent) {
    value.significand = static_cast<double>(significand);
    value.scale = PendingReal::scaleOf(exponent, negative);
}

// A real of the common shape: a sign or none, up to fifteen digits with a point among the first
// nine bytes (or up to seven digits and no point), at least one digit, and an exponent of up to
// seven digits or none. Null for anything else.
STATSSTATS_HOT const char* commonReal(const char* p, PendingReal& value) {
    // Leading white space needs no test: it reads as no digits, for the careful path.
    // Signs are as likely as not: no branch to mispredict.
    const bool negative = *p == '-';
    p += static_cast<int>(negative) | static_cast<int>(*p == '+');

    const std::uint64_t low = swar::loadEightBytes(p) ^ swar::eachByte('0');
    const std::uint64_t high = swar::loadEightBytes(p + 8) ^ swar::eachByte('0');
    const int integerDigits = swar::digitRun(low);
    // The digits are read as eight, zeros after them: the exponent makes up for the zeros.
    std::uint64_t significand;
    int digits;
    std::int64_t exponent = integerDigits - 8;
    if (p[integerDigits] == '.') {
        // The two windows spliced with the point taken out: the digits on both sides as one run.
        const std::uint64_t keep = kLowBytes[integerDigits];
        const std::uint64_t spliced = (low & keep) | (((low >> 8) | (high << 56)) & ~keep);
        digits = swar::digitRun(spliced);
        significand = swar::valueOfEightDigits(spliced & kLowBytes[digits]);
        p += 1 + digits;
        if (digits == 8 && isDigit(*p)) {
            // More digits than one word holds, as in 0.07041157: the rest from a third word.
            const std::uint64_t rest = swar::loadEightBytes(p) ^ swar::eachByte('0');
            const int restDigits = swar::digitRun(rest);
            if (restDigits == 8) return nullptr;
            significand =
                significand * kPowersOfTen[restDigits] + swar::leadingDigitsValue(rest, restDigits);
            exponent -= restDigits;
            p += restDigits;
        }
    } else {
        if (integerDigits == 8) return nullptr;
        digits = integerDigits;
        significand = swar::valueOfEightDigits(low & kLowBytes[integerDigits]);
        p += integerDigits;
    }
    if (digits == 0) return nullptr;
    p = shortExponent(p, exponent);
    if (p == nullptr) return nullptr;
    setPending(value, significand, negative, exponent);
    return p;
}

#if defined(STATSSTATS_AVX2_SCAN)
// A mantissa's shape: its length (1 to 15 bytes) times 16, plus where its point is (its length
// for none). For each, the shuffle that takes its digits, point left out, to the last lanes of 16
// in order, with zero lanes before them, and the number of digits after its point.
struct MantissaShapes {
    std::array<std::array<std::uint8_t, 16>, 256> shuffles{};
    std::array<std::uint8_t, 256> fractionDigits{};
};

inline constexpr MantissaShapes kMantissaShapes = [] {
    MantissaShapes shapes;
    for (std::size_t length = 1; length < 16; ++length) {
        for (std::size_t point = 0; point <= length; ++point) {
            const std::size_t shape = length * 16 + point;
            const std::size_t digits = point < length ? length - 1 : length;
            for (std::size_t lane = 0; lane < 16; ++lane) {
                const std::size_t digit = lane + digits - 16;  // wraps for the zeros before
                shapes.shuffles[shape][lane] =
                    lane + digits < 16 ? 0x80 : static_cast<std::uint8_t>(digit + (digit >= point));
            }
            shapes.fractionDigits[shape] =
                static_cast<std::uint8_t>(point < length ? length - 1 - point : 0);
        }
    }
    return shapes;
}();

// The common shape as commonReal takes it, but up to fifteen digits with the point anywhere among
// them, read in vector registers: the sixteen bytes after the sign are sorted into digits and
// points at once, one shuffle puts the digits in order behind zeros, and three multiply-adds make
// them two numbers of eight digits. Only for a processor that runs CommaScan::avx2. Its constants
// are made once, for all the reals of a line, and hidden from the compiler, which would otherwise
// rebuild them for each real at a tenth of its cost.
class Avx2Reals {
  public:
    [[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] Avx2Reals()
        : zero_(_mm_set1_epi8('0')),
          nine_(_mm_set1_epi8(9)),
          point_(_mm_set1_epi8('.')),
          tensAndOnes_(_mm_set1_epi16(0x010A)),
          hundredsAndOnes_(_mm_set1_epi32(0x00010064)),
          tenThousandsAndOnes_(_mm_set1_epi32(0x00012710)) {
        for (__m128i* constant :
             {&zero_, &nine_, &point_, &tensAndOnes_, &hundredsAndOnes_, &tenThousandsAndOnes_}) {
            asm("" : "+x"(*constant));
        }
    }

    [[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] const char* read(
        const char* p, PendingReal& value) const {
        const bool negative = *p == '-';
        p += static_cast<int>(negative) | static_cast<int>(*p == '+');

        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i values = _mm_sub_epi8(bytes, zero_);
        const auto digits = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, nine_), values)));
        const auto points =
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, point_)));
        // The mantissa: digits and the first point; a second point ends it. Sixteen bytes of it
        // may go on, and are left to the careful path.
        const std::uint32_t length = _tzcnt_u32(~(digits | _blsi_u32(points)));
        const std::uint32_t point = std::min(_tzcnt_u32(points), length);
        const std::uint32_t shape = length * 16 + point;
        // Shapes from 17 on have a digit; from 256 on, sixteen bytes.
        if (shape - 17 > 255 - 17) return nullptr;
        const __m128i ordered = _mm_shuffle_epi8(
            values, _mm_loadu_si128(
                        reinterpret_cast<const __m128i*>(kMantissaShapes.shuffles[shape].data())));
        // Pairs of digits, then fours, then eights: 10 a + b, 100 ab + cd, 10,000 abcd + efgh.
        const __m128i pairs = _mm_maddubs_epi16(ordered, tensAndOnes_);
        const __m128i fours = _mm_madd_epi16(pairs, hundredsAndOnes_);
        const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), tenThousandsAndOnes_);
        const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
        const std::uint64_t significand = (both & 0xFFFFFFFF) * 100000000 + (both >> 32);
        std::int64_t exponent = -std::int64_t{kMantissaShapes.fractionDigits[shape]};
        p = shortExponent(p + length, exponent);
        if (p == nullptr) return nullptr;
        setPending(value, significand, negative, exponent);
        return p;
    }

  private:
    __m128i zero_;
    __m128i nine_;
    __m128i point_;
    __m128i tensAndOnes_;
    __m128i hundredsAndOnes_;
    __m128i tenThousandsAndOnes_;
};
#endif

}  // namespace
}  // namespace statsstats::quick
