#include "statslog/column_conversion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "support/conversions.hpp"
#include "support/number_texts.hpp"

namespace statsstats {
namespace {

using testing::convertInt;
using testing::convertReal;

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

TEST(ConvertInt, TakesTheNumericPrefixAndSaturates) {
    const struct {
        std::string text;
        std::int32_t expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {" 42abc", 42},
        {"\t\r\n\v\f 12", 12},
        {"-7.9", -7},
        {"+5", 5},
        {"+", 0},
        {"- 5", 0},
        {"0x1F", 0},
        {"12\r", 12},
        {"000000000000000000000042", 42},
        {"2147483647", kIntMax},
        {"2147483648", kIntMax},
        {"99999999999999999999999", kIntMax},
        {"-2147483648", kIntMin},
        {"-2147483649", kIntMin},
        {"-99999999999", kIntMin},
        {"4294967296", kIntMax},
        {"9999999999", kIntMax},
        {"12345678901", kIntMax},
        {"-0000000000000000001234,5", -1234},
        {"2147483647000", kIntMax},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(convertInt(c.text), c.expected) << "text: \"" << c.text << '"';
    }
}

// Compared by bits, so that -0 and 0 differ and infinities are checked exactly.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

TEST(ConvertReal, TakesTheNumericPrefix) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        std::string text;
        float expected;
    } cases[] = {
        {"", 0.0f},
        {"abc", 0.0f},
        {"1.5e3", 1500.0f},
        {"1.5E3", 1500.0f},
        {"1.5d3", 1500.0f},
        {"2D-2", 0.02f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"+1.5", 1.5f},
        {" \t-2.5", -2.5f},
        {"-0", -0.0f},
        {"1.2.3", 1.2f},
        {"1.5e3x", 1500.0f},
        {"1e", 1.0f},
        {"1e+", 1.0f},
        {"1.5d", 1.5f},
        {".e5", 0.0f},
        {"0.1", static_cast<float>(0.1)},
        {"1.038025e-006", static_cast<float>(1.038025e-6)},
        {"51200\r", 51200.0f},
        // The ends of the range that one multiplication or division rounds exactly.
        {"1e22", static_cast<float>(1e22)},
        {"-3.3e-22", static_cast<float>(-3.3e-22)},
        {"7e-23", static_cast<float>(7e-23)},
        // Words and hexadecimal are not numbers here, so no NaN can come from a log.
        {"inf", 0.0f},
        {"-inf", 0.0f},
        {"nan", 0.0f},
        {"NaN", 0.0f},
        {"0x1p3", 0.0f},
        // Too large for a float: infinity of the same sign; too small: zero.
        {"1e39", kInf},
        {"-1e39", -kInf},
        {"1e400", kInf},
        {"1e99999999999999999999", kInf},
        {"1e-46", 0.0f},
        {"-1e-400", -0.0f},
        {"1e-99999999999999999999", 0.0f},
        {"0e99999999999999999999", 0.0f},
        {"1e-45", std::numeric_limits<float>::denorm_min()},
        // Around FLT_MAX: up to halfway to 2^128 rounds down, from there to infinity.
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"3.40282356e38", std::numeric_limits<float>::max()},
        {"3.4028236e38", kInf},
        // Longer than the quick path handles.
        {"123456789012345678901234567890", 1.2345679e29f},
        {"0.000000000000000000000000000000000000001234567", 1.234567e-39f},
        {"9007199254740993", 9007199254740992.0f},
        // Seventeen digits beyond 2^53 are no exact double: scaling the rounded digits by a
        // power of ten would round twice.
        {"12065031715395993e1", static_cast<float>(12065031715395993e1)},
        {"30838639109524557e5", static_cast<float>(30838639109524557e5)},
        {"231856788209663.98", static_cast<float>(231856788209663.98)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bits(convertReal(c.text)), bits(c.expected))
            << "text: \"" << c.text << "\" gave " << convertReal(c.text);
    }
}

TEST(ConvertReal, RoundsToDoubleFirstThenToFloat) {
    // Just above the midpoint between 1 and the next float. Rounded straight to a float it
    // would go up; rounded to the nearest double it lands exactly on the midpoint, and the
    // tie then goes to the even float, 1.
    EXPECT_EQ(convertReal("1.00000005960464477539062501"), 1.0f);
    // Clearly above the midpoint both ways go up.
    EXPECT_EQ(convertReal("1.00000006"), std::nextafter(1.0f, 2.0f));
}

// Digits and exponent both decide the magnitude: an exponent is never cut short of what the
// digits can make up for.
TEST(ConvertReal, HandlesVeryLongDigitStrings) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::string zeros(150000, '0');
    const struct {
        const char* what;
        std::string text;
        float expected;
    } cases[] = {
        {"many digits", "1" + std::string(5000, '0'), kInf},
        {"many leading zeros", "0." + std::string(5000, '0') + "1", 0.0f},
        {"many zeros after the point", "2." + std::string(5000, '0') + "1e0", 2.0f},
        {"10^1049999", "0." + zeros + "1e1200000", kInf},
        {"-10^1049999", "-0." + zeros + "1e1200000", -kInf},
        {"10^-1050000", "1" + zeros + "e-1200000", 0.0f},
        {"10^-100000, zeros before and after", "0." + zeros + "1" + zeros + "e50000", 0.0f},
        {"10^49999", "0." + zeros + "1e200000", kInf},
        {"0.5 from both ends", "0." + zeros + "5e150000", 0.5f},
        {"5 from both ends", "5" + zeros + "e-150000", 5.0f},
        {"an exponent of a hundred thousand digits", "1e" + std::string(100000, '9'), kInf},
        {"a negative one", "1e-" + std::string(100000, '9'), 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bits(convertReal(c.text)), bits(c.expected)) << c.what;
    }
}

}  // namespace
}  // namespace statsstats

namespace statsstats {
namespace {

using testing::convertInt;
using testing::convertReal;

TEST(ConvertReal, AgreesWithStrtodOnRandomTexts) {
    std::mt19937_64 random(20261211);
    for (int i = 0; i < 200000; ++i) {
        const std::string text = testing::randomNumberText(random);
        std::size_t used = 0;
        const float expected = testing::referenceReal(text, used);
        std::size_t taken = 0;
        const float value = convertReal(text, &taken);
        ASSERT_EQ(bits(value), bits(expected)) << "text: \"" << text << '"';
        ASSERT_EQ(taken, used) << "text: \"" << text << '"';
    }
}

}  // namespace
}  // namespace statsstats

namespace statsstats {
namespace {

using testing::convertInt;
using testing::convertReal;

TEST(ConvertInt, AgreesWithStrtollOnRandomTexts) {
    std::mt19937_64 random(99);
    const std::string alphabet = "0000123456789+- \t.e,x";
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const std::size_t length = random() % 24;
        for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
        // strtoll saturates at 64 bits, which lies beyond the 32-bit limits either way.
        const long long wide = std::strtoll(text.c_str(), nullptr, 10);
        const auto expected =
            static_cast<std::int32_t>(std::clamp<long long>(wide, kIntMin, kIntMax));
        std::int32_t value;
        const char* end = parseIntPrefix(text.data(), text.data() + text.size(), value);
        ASSERT_EQ(value, expected) << "text: \"" << text << '"';
        char* referenceEnd;
        std::strtoll(text.c_str(), &referenceEnd, 10);
        ASSERT_EQ(end - text.data(), referenceEnd - text.c_str()) << "text: \"" << text << '"';
    }
}

}  // namespace
}  // namespace statsstats
