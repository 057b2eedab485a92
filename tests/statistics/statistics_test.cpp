#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

#include "statistics/quantity_stats.hpp"
#include "summary/real_format.hpp"
#include "support/naive_stats.hpp"

namespace statsstats {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The long lists of the reference table, drawn as tools/reference_stats.py draws them: a 32-bit
// linear congruential sequence; per value an integer from one step and, with more than one
// octave, a power of two from the next; their product divided by divisor, rounded to float.
std::vector<float> generated(std::uint32_t seed, std::size_t count, std::int64_t offset,
                             std::uint32_t spread, double divisor, std::uint32_t octaves) {
    const auto step = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<float> values;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t k = offset + static_cast<std::int64_t>(step() % spread);
        const std::uint32_t power = octaves > 1 ? step() % octaves : 0;
        const double scale = static_cast<double>(std::uint64_t{1} << power);
        values.push_back(static_cast<float>(static_cast<double>(k) * scale / divisor));
    }
    return values;
}

// A list's nine statistics in the order of the summary table.
struct Statistics {
    double mean, maximum, minimum, variance, skew, kurtosis, yIntercept, beta, correlation;
};

Statistics statisticsOf(const DescriptiveStats& d, const TrendStats& t) {
    return {d.mean,     d.maximum,    d.minimum, d.variance,   d.skew,
            d.kurtosis, t.yIntercept, t.beta,    t.correlation};
}

Statistics statisticsOf(const testing::NaiveStats& s) {
    return {s.mean,     s.maximum,    s.minimum, s.variance,   s.skew,
            s.kurtosis, s.yIntercept, s.beta,    s.correlation};
}

// Results agree when their bits do, -0 and 0 apart. Against the Python reference any
// not-a-number matches any other: Python cannot tell which one the hardware makes (their printed
// form is checked on its own below).
enum class NaNs { kSameBits, kAnyMatchesAny };

bool same(double a, double b, NaNs nans) {
    return (nans == NaNs::kAnyMatchesAny && std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

::testing::AssertionResult sameStatistics(const Statistics& actual, const Statistics& expected,
                                          NaNs nans) {
    const struct {
        const char* name;
        double Statistics::*field;
    } fields[] = {{"mean", &Statistics::mean},
                  {"maximum", &Statistics::maximum},
                  {"minimum", &Statistics::minimum},
                  {"variance", &Statistics::variance},
                  {"skew", &Statistics::skew},
                  {"kurtosis", &Statistics::kurtosis},
                  {"y-intercept", &Statistics::yIntercept},
                  {"beta", &Statistics::beta},
                  {"correlation", &Statistics::correlation}};
    std::ostringstream differences;
    differences << std::hexfloat;
    for (const auto& [name, field] : fields) {
        if (!same(actual.*field, expected.*field, nans)) {
            differences << "\n  " << name << " is " << actual.*field << ", expected "
                        << expected.*field;
        }
    }
    if (differences.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences.str();
}

struct ReferenceRow {
    const char* name;
    std::vector<float> values;
    Statistics expected;
};

// Printed by tools/reference_stats.py (a test checks that they still are), which writes every
// operation out in Python in the order and grouping of the definitions, sharing nothing with
// the code under test; run it to regenerate the rows. The lists are chosen so that reordering any
// sum or regrouping any product changes some row: decimals no binary fraction holds, large offsets
// with small spreads, magnitudes over many octaves, and lists of a few hundred values.
// clang-format off
const ReferenceRow kReferenceRows[] = {
    {"empty",
     {},
     {0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0}},
    {"one value gives zeros, not the value",
     {42.0f},
     {0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0}},
    {"1 3: variance 2, s the root of 2",
     {1.0f, 3.0f},
     {0x1p+1, 0x1.8p+1, 0x1p+0, 0x1p+1, 0x0p+0, 0x1.ffffffffffffcp-3, 0x1p+0, 0x1p+1, 0x1p+0}},
    {"3 1: a falling line correlates as well as a rising one",
     {3.0f, 1.0f},
     {0x1p+1, 0x1.8p+1, 0x1p+0, 0x1p+1, 0x0p+0, 0x1.ffffffffffffcp-3, 0x1.8p+1, -0x1p+1, 0x1p+0}},
    {"1 2 3 4",
     {1.0f, 2.0f, 3.0f, 4.0f},
     {0x1.4p+1, 0x1p+2, 0x1p+0, 0x1.aaaaaaaaaaaabp+0, 0x0p+0, 0x1.d851eb851eb87p-1, 0x1p+0, 0x1p+0,
      0x1p+0}},
    {"0 0 3",
     {0.0f, 0.0f, 3.0f},
     {0x1p+0, 0x1.8p+1, 0x0p+0, 0x1.8p+1, 0x1.8a2345cc04427p-2, 0x1.5555555555557p-1, -0x1p-1,
      0x1.8p+0, 0x1.7ffffffffffffp-1}},
    {"2 4 3: N 3, P 36",
     {2.0f, 4.0f, 3.0f},
     {0x1.8p+1, 0x1p+2, 0x1p+1, 0x1p+0, 0x0p+0, 0x1.5555555555555p-1, 0x1.4p+1, 0x1p-1, 0x1p-2}},
    {"negative values: the extremes start at the first",
     {-5.0f, -2.0f, -9.0f},
     {-0x1.5555555555555p+2, -0x1p+1, -0x1.2p+3, 0x1.8aaaaaaaaaaaap+3, -0x1.8145cb82397cap-4,
      0x1.5555555555556p-1, -0x1.aaaaaaaaaaaabp+1, -0x1p+1, 0x1.4c1bacf914c1dp-2}},
    {"minus zero, zero: of equal values the first stays an extreme",
     {-0.0f, 0.0f},
     {0x0p+0, -0x0p+0, -0x0p+0, 0x0p+0, kNaN, kNaN, 0x0p+0, 0x0p+0, kNaN}},
    {"all equal: 0/0",
     {5.0f, 5.0f, 5.0f},
     {0x1.4p+2, 0x1.4p+2, 0x1.4p+2, 0x0p+0, kNaN, kNaN, 0x1.4p+2, 0x0p+0, kNaN}},
    {"an infinity",
     {1.0f, kInfinity},
     {kInf, kInf, 0x1p+0, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}},
    {"PSD peaks one bin either side of 1000 Hz",
     {1001.5625f, 1001.5625f, 1001.5625f, 1001.5625f, 1001.5625f, 1001.5625f, 1001.5625f,
      1001.5625f, 1000.0f, 1000.0f, 1000.0f, 1000.0f, 998.4375f, 998.4375f, 998.4375f, 998.4375f,
      998.4375f, 998.4375f, 998.4375f, 998.4375f},
     {0x1.f4p+9, 0x1.f4c8p+9, 0x1.f338p+9, 0x1.07286bca1af28p+1, 0x0p+0, 0x1.20cccccccccdp+0,
      0x1.f512492492492p+9, -0x1.cdf4737d1cdf4p-3, 0x1.bb7a08781bb79p-1}},
    {"tenths",
     {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f},
     {0x1.999999edb6db7p-2, 0x1.666666p-1, 0x1.99999ap-4, 0x1.7e4b17b4e81c7p-5,
      -0x1.981dd7465a06ep-25, 0x1.492491b201808p+0, 0x1.99999b36db6dbp-4, 0x1.9999998p-4,
      0x1.fffffffffffecp-1}},
    {"thirds and sevenths",
     {0.333333f, -1.142857f, 2.714286f, 0.0714286f, -0.6666667f, 1.4285714f, 9.9999994f,
      -3.3333333f},
     {0x1.2cf3cdbp+0, 0x1.3ffffep+3, -0x1.aaaaaap+1, 0x1.fcefb9facc5bbp+3, 0x1.23dc41edda95fp+0,
      0x1.9cbe21e7ed18cp+1, 0x1.d75d8b5555555p-4, 0x1.3646ced555555p-2, 0x1.1bbe4e98126a5p-5}},
    {"mixed magnitudes",
     {1e-3f, 1000.25f, -7.3f, 1.0e6f, 0.5f, 3e-5f, -2.0e4f, 123.456f, -0.001f, 65504.0f, 2.5e-7f},
     {0x1.73ab5ae76caecp+16, 0x1.e848p+19, -0x1.388p+14, 0x1.512de1699a08ep+36,
      0x1.38ff1976883f5p+1, 0x1.dcaffdf1e805cp+2, 0x1.563cb1805db8dp+17, -0x1.f47cd9c2179e4p+13,
      0x1.febd1753c8e1fp-6}},
    {"a large offset: the trend's differences cancel",
     {16777210.0f, 16777212.0f, 16777208.0f, 16777214.0f, 16777215.0f, 16777209.0f, 16777213.0f,
      16777211.0f, 16777216.0f},
     {0x1.fffff8p+23, 0x1p+24, 0x1.fffffp+23, 0x1.ep+2, 0x0p+0, 0x1.66054f43e32d2p+0,
      0x1.fffff48888889p+23, 0x1.bbbbbbbbbbbbcp-2, 0x1.8091a2b3c4d5fp-3}},
    {"a small spread on a large offset",
     {100000.01f, 100000.02f, 99999.99f, 100000.03f, 100000.0f, 99999.98f, 100000.05f, 100000.04f,
      99999.97f, 100000.06f},
     {0x1.86a003ccccccdp+16, 0x1.86a01p+16, 0x1.869ff8p+16, 0x1.f4fa4fa4fa4fbp-11,
      -0x1.ef2265273bb6fp-6, 0x1.7d8e98c610de9p+0, 0x1.86a0013c8253dp+16, 0x1.23af523af523bp-9,
      0x1.84e9c2f946da4p-5}},
    {"a rising line with a little noise",
     {0.07f, 0.31f, 0.58f, 0.95f, 1.18f, 1.52f, 1.79f, 2.13f, 2.41f, 2.66f, 3.04f, 3.29f, 3.62f,
      3.88f, 4.21f, 4.47f, 4.83f, 5.09f},
     {0x1.47530ec8p+1, 0x1.45c29p+2, 0x1.1eb852p-4, 0x1.44b4a17d4c18ap+1, 0x1.22ce6bbcb0e5fp-7,
      0x1.9727e69e4fa23p+0, 0x1.63773a86bca1bp-6, 0x1.3174d320e4429p-2, 0x1.ffd6cc2e578c3p-1}},
    {"300 values near 100000 in thousandths",
     generated(1u, 300, 100000000, 20000u, 1000.0, 1u),
     {0x1.86aa3f23d70a4p+16, 0x1.86b4p+16, 0x1.86ap+16, 0x1.0b2552fff73b5p+5, -0x1.117c3884531e7p-6,
      0x1.ca24a18e831bcp+0, 0x1.86aa3abd3807ep+16, 0x1.e24ca1f7d5dfap-14, 0x1.8feb4389854adp-19}},
    {"257 values either side of zero in sevenths",
     generated(7u, 257, -500000, 1000000u, 7.0, 1u),
     {0x1.830ebcd3ac53bp+9, 0x1.164db6p+16, -0x1.16b06ep+16, 0x1.9ae991759f376p+30,
      0x1.3f621f7239f3fp-5, 0x1.dfa7b1bd4eb5cp+0, 0x1.636d398d8d3d3p+9, 0x1.fa183461f167ep-2,
      0x1.a46e95eba86dp-21}},
    {"199 values up to 5.6 million in thirds",
     generated(12345u, 199, 0, 16777216u, 3.0, 1u),
     {0x1.594301332bbd2p+21, 0x1.554edcp+22, 0x1.abb556p+12, 0x1.237391a411513p+41,
      -0x1.0eaa6448e48f6p-4, 0x1.e017d9cc9cdc9p+0, 0x1.80a06c49ed031p+21, -0x1.972b1d5d24722p+11,
      0x1.cc9992ef41538p-7}},
    {"240 values in a narrow band near 51.2",
     generated(99u, 240, 51200000, 3000u, 1000000.0, 1u),
     {0x1.999caf5111111p+5, 0x1.999fbcp+5, 0x1.99999ap+5, 0x1.d86693c7badd3p-21,
      0x1.0905084d527e9p-5, 0x1.9b8c1af4256e4p+0, 0x1.999cb7628a5fep+5, -0x1.148c7e3c2e3bdp-23,
      0x1.7d065dc70232fp-14}},
    {"283 values in tenths either side of zero",
     generated(4242u, 283, -1000, 2000u, 10.0, 1u),
     {-0x1.5ec195893e6acp+2, 0x1.8f999ap+6, -0x1.9p+6, 0x1.a77648c64acd5p+11, 0x1.4876503eb96a2p-4,
      0x1.ca395a57ef431p+0, -0x1.9ae5250dda498p+3, 0x1.ab9af770fc831p-5, 0x1.61065f526758ap-8}},
    {"300 values over 48 octaves either side of zero",
     generated(2024u, 300, -5000000, 10000000u, 1048576.0, 48u),
     {-0x1.43fd96726fd4fp+42, 0x1.979abp+47, -0x1.2662d8p+49, 0x1.825046a1833bap+91,
      -0x1.9d875d1140333p+2, 0x1.fbc64add4a5afp+5, -0x1.098cb3407d19cp+43, 0x1.62a5c796c2219p+34,
      0x1.2b11851c51ecap-10}},
    {"150 positive values over 40 octaves in thirds",
     generated(31337u, 150, 1, 1000u, 3.0, 40u),
     {0x1.65d97b25496d6p+41, 0x1.5ep+46, 0x1.fp+5, 0x1.114cae1351a85p+87, 0x1.496d87f46869ep+2,
      0x1.e80ad3eb6745ap+4, 0x1.a47d353f22bc2p+41, -0x1.ae7d43b35d2cep+32, 0x1.38792873993bdp-11}},
};
// clang-format on

TEST(QuantityStats, MatchesTheIndependentReferenceToTheLastBit) {
    for (const ReferenceRow& row : kReferenceRows) {
        const QuantityStats both = computeQuantityStats(row.values);
        EXPECT_TRUE(sameStatistics(statisticsOf(both.descriptive, both.trend), row.expected,
                                   NaNs::kAnyMatchesAny))
            << row.name;
    }
}

// The kinds of pseudo-random lists held against the four-pass definition.
enum class Kind {
    kSmallIntegers,       // many ties, negatives, zeros of either sign
    kSignedZeros,         // only 0 and -0: which tie stays an extreme shows in the sign
    kDecimalsOnAnOffset,  // thousandths from 1000 to 1100, most of them not exact in binary
    kMixedMagnitudes,     // either sign, from 2^-40 to 2^40
    kAnyFiniteFloat,      // every binade, subnormals and the largest floats included
    kRareInfinities,      // mixed magnitudes with an infinity of either sign now and then
    kAllEqual,            // one value repeated: 0/0 for skew, kurtosis and correlation
};

float bitsToFloat(std::uint32_t sign, std::uint32_t exponent, std::uint32_t fraction) {
    return std::bit_cast<float>(sign << 31 | exponent << 23 | (fraction & 0x7FFFFFu));
}

std::vector<float> drawList(std::mt19937& random, Kind kind, std::size_t length) {
    std::vector<float> values(length);
    for (float& v : values) {
        const auto r = static_cast<std::uint32_t>(random());
        switch (kind) {
            case Kind::kSmallIntegers:
                v = static_cast<float>(static_cast<int>(r % 7) - 3);
                if (v == 0.0f && (r & 0x100u)) v = -0.0f;
                break;
            case Kind::kSignedZeros:
                v = r & 0x100u ? -0.0f : 0.0f;
                break;
            case Kind::kDecimalsOnAnOffset:
                v = static_cast<float>(1000.0 + static_cast<double>(r % 100000) / 1000.0);
                break;
            case Kind::kMixedMagnitudes:
                v = bitsToFloat(r >> 31, 87 + static_cast<std::uint32_t>(random() % 81), r);
                break;
            case Kind::kAnyFiniteFloat:
                v = bitsToFloat(r >> 31, static_cast<std::uint32_t>(random() % 255), r);
                break;
            case Kind::kRareInfinities:
                v = r % 97 == 0
                        ? (r & 1 ? kInfinity : -kInfinity)
                        : bitsToFloat(r >> 31, 87 + static_cast<std::uint32_t>(random() % 81), r);
                break;
            case Kind::kAllEqual:
                v = bitsToFloat(0, 87 + static_cast<std::uint32_t>(random() % 81), r);
                break;
        }
    }
    if (kind == Kind::kAllEqual && length > 0) values.assign(length, values[0]);
    return values;
}

TEST(QuantityStats, AgreesBitForBitWithTheFourPassDefinition) {
    // Fused, the first pass also takes the trend's sums and the second all three sums of powers;
    // every sum must still come out as the definitions' separate passes take them
    // (tests/support/naive_stats.hpp), not-a-numbers included.
    const struct {
        Kind kind;
        const char* name;
    } kinds[] = {{Kind::kSmallIntegers, "small integers"},
                 {Kind::kSignedZeros, "signed zeros"},
                 {Kind::kDecimalsOnAnOffset, "decimals on an offset"},
                 {Kind::kMixedMagnitudes, "mixed magnitudes"},
                 {Kind::kAnyFiniteFloat, "any finite float"},
                 {Kind::kRareInfinities, "rare infinities"},
                 {Kind::kAllEqual, "all equal"}};
    std::mt19937 random(20240611u);
    int failures = 0;
    for (const auto& [kind, name] : kinds) {
        for (std::size_t length = 0; length <= 300; ++length) {
            const std::vector<float> values = drawList(random, kind, length);
            const Statistics expected = statisticsOf(testing::naiveStats(values));
            const QuantityStats both = computeQuantityStats(values);
            const auto same = sameStatistics(statisticsOf(both.descriptive, both.trend), expected,
                                             NaNs::kSameBits);
            EXPECT_TRUE(same) << name << ", length " << length;
            if (!same && ++failures == 5) FAIL() << "and maybe more lists";
        }
    }
}

// Twelve quantities of every kind, side by side as a summary row holds them and summed four at a
// time: each comes out with its own bits, as the four-pass definition gives them alone.
TEST(QuantityStats, SideBySideEachGetsItsOwnBits) {
    constexpr Kind kKinds[] = {
        Kind::kSmallIntegers,   Kind::kSignedZeros,    Kind::kDecimalsOnAnOffset,
        Kind::kMixedMagnitudes, Kind::kAnyFiniteFloat, Kind::kRareInfinities,
        Kind::kAllEqual};
    constexpr std::size_t kQuantities = 12;
    std::mt19937 random(20261213u);
    int failures = 0;
    for (std::size_t length = 0; length <= 300; ++length) {
        std::vector<std::vector<float>> lists;
        std::vector<float> sideBySide(length * kQuantities);
        for (std::size_t q = 0; q < kQuantities; ++q) {
            lists.push_back(drawList(random, kKinds[(q + length) % std::size(kKinds)], length));
            for (std::size_t j = 0; j < length; ++j) sideBySide[j * kQuantities + q] = lists[q][j];
        }
        std::vector<QuantityStats> all(kQuantities);
        computeQuantityStats(sideBySide, all);
        for (std::size_t q = 0; q < kQuantities; ++q) {
            const bool same =
                sameStatistics(statisticsOf(all[q].descriptive, all[q].trend),
                               statisticsOf(testing::naiveStats(lists[q])), NaNs::kSameBits);
            EXPECT_TRUE(same) << "quantity " << q << ", length " << length;
            if (!same && ++failures == 5) FAIL() << "and maybe more lists";
        }
    }
}

TEST(DescriptiveStats, KurtosisOnASixDigitTieTakesTheCorrectlyRoundedRoot) {
    // PSD peaks one bin of 1.5625 Hz either side of 1000 Hz, eight above, four on and eight
    // below: the exact kurtosis is 361/320 = 1.128125, a tie at six digits, so the last bit of
    // s decides the printed digit. The variance's root lies almost halfway between two doubles;
    // the correctly rounded one gives 1.12813, while glibc's pow(variance, 0.5) takes the one
    // above and gives 1.12812. Any base where the values are exact floats gives these bits.
    std::vector<float> values(8, 1001.5625f);
    values.insert(values.end(), 4, 1000.0f);
    values.insert(values.end(), 8, 998.4375f);
    const DescriptiveStats s = computeDescriptiveStats(values);
    EXPECT_EQ(s.mean, 1000.0);
    EXPECT_EQ(formatReal(s.kurtosis), "1.12813");
}

TEST(DescriptiveStats, EqualValuesGiveTheNotANumberOfZeroOverZero) {
    const DescriptiveStats s = computeDescriptiveStats(std::vector<float>{2.5f, 2.5f, 2.5f});
    EXPECT_EQ(s.mean, 2.5);
    EXPECT_EQ(s.variance, 0.0);
    EXPECT_EQ(formatReal(s.skew), "-1.#IND");
    EXPECT_EQ(formatReal(s.kurtosis), "-1.#IND");
}

TEST(DescriptiveStats, InfinitiesFlowThroughTheArithmetic) {
    const float inf = std::numeric_limits<float>::infinity();
    const DescriptiveStats s = computeDescriptiveStats(std::vector<float>{1, inf});
    EXPECT_EQ(s.mean, std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.maximum, inf);
    EXPECT_EQ(formatReal(s.variance), "-1.#IND");  // inf - inf
}

TEST(TrendStats, EqualValuesGiveNoCorrelation) {
    const TrendStats t = computeTrendStats(std::vector<float>{5, 5, 5});
    EXPECT_EQ(t.yIntercept, 5.0);
    EXPECT_EQ(t.beta, 0.0);
    EXPECT_EQ(formatReal(t.correlation), "-1.#IND");
}

TEST(TrendStats, PositionsAreFloatsBeyondTwoToTheTwentyFour) {
    // Values equal to their positions as floats lie on the line y = x exactly. Beyond 2^24 the
    // positions round (2^24 + 1 becomes 2^24); were they taken exactly there, the fit would no
    // longer be exact. Alone and four side by side.
    std::vector<float> values((std::size_t{1} << 24) + 2);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
    std::vector<TrendStats> trends = {computeQuantityStats(values).trend};
    std::vector<float> sideBySide(4 * values.size());
    for (std::size_t i = 0; i < sideBySide.size(); ++i) sideBySide[i] = values[i / 4];
    std::vector<QuantityStats> four(4);
    computeQuantityStats(sideBySide, four);
    for (const QuantityStats& stats : four) trends.push_back(stats.trend);
    for (const TrendStats& t : trends) {
        EXPECT_EQ(t.yIntercept, 0.0);
        EXPECT_EQ(t.beta, 1.0);
        EXPECT_EQ(t.correlation, 1.0);
    }
}

}  // namespace
}  // namespace statsstats
