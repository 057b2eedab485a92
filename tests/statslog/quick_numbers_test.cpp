#include "statslog/quick_numbers.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/conversions.hpp"
#include "support/number_texts.hpp"

namespace statsstats {
namespace {

// A number's text with the room the quick shapes read after it; the comma ends the number.
std::string withRoom(const std::string& text) {
    return text + "," + std::string(quick::kRoom, '7');
}

struct RealReader {
    const char* name;
    std::function<const char*(const char*, PendingReal&)> read;  // null: declined
};

#if defined(STATSSTATS_AVX2_SCAN)
[[gnu::target("avx2,bmi,bmi2")]] const char* readAvx2(const char* p, PendingReal& value) {
    return quick::Avx2Reals().read(p, value);
}
#endif

// Every quick reader of reals this processor runs.
std::vector<RealReader> realReaders() {
    std::vector<RealReader> readers = {{"eight bytes at a time", quick::commonReal}};
#if defined(STATSSTATS_AVX2_SCAN)
    if (runsCommaScan(CommaScan::avx2)) readers.push_back({"AVX2", readAvx2});
#endif
    return readers;
}

// The spellings acquisition software writes, and the edges of what the quick readers take: each
// reader takes every one of them, with the value and the end of the careful reading.
TEST(QuickNumbers, TakeTheCommonSpellingsExactly) {
    const std::string spellings[] = {
        "1.038025e-006", "-52.83261", "51200",      "0.07041157", "-0.0008484414",
        "9.9999999999",  "999.2188",  "1234567",    "5.",         "-0",
        "+3.25E+02",     "2D-2",      "1.5d3",      "0.5e0",      "-7.5e+22",
        "1e-15",         "123.45e",   "6.02e+23x",  "4e-0",       "12345.6789012",
        "0.0",           "-3.0e-7",   "1000000e-6", "8.125e22",   "1.2.3"};
    for (const RealReader& reader : realReaders()) {
        for (const std::string& text : spellings) {
            const std::string padded = withRoom(text);
            std::size_t used = 0;
            const float expected = testing::referenceReal(padded, used);
            PendingReal value{};
            const char* const end = reader.read(padded.data(), value);
            ASSERT_NE(end, nullptr) << reader.name << ": " << text;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(value.round()),
                      std::bit_cast<std::uint32_t>(expected))
                << reader.name << ": " << text;
            EXPECT_EQ(static_cast<std::size_t>(end - padded.data()), used)
                << reader.name << ": " << text;
        }
    }
}

// Texts of every shape: whatever a quick reader takes, it reads exactly as strtod does and ends
// where the number ends; what it declines is left to the careful path.
TEST(QuickNumbers, RealsAgreeWithStrtodOrAreDeclined) {
    std::mt19937_64 random(20261213);
    for (int i = 0; i < 200000; ++i) {
        const std::string padded = withRoom(testing::randomNumberText(random));
        std::size_t used = 0;
        const float expected = testing::referenceReal(padded, used);
        for (const RealReader& reader : realReaders()) {
            PendingReal value{};
            const char* const end = reader.read(padded.data(), value);
            if (end == nullptr) continue;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(value.round()),
                      std::bit_cast<std::uint32_t>(expected))
                << reader.name << ": \"" << padded << '"';
            ASSERT_EQ(static_cast<std::size_t>(end - padded.data()), used)
                << reader.name << ": \"" << padded << '"';
        }
    }
}

TEST(QuickNumbers, SmallIntsAreOneOrTwoDigits) {
    const struct {
        std::string text;
        bool taken;
    } cases[] = {
        {"0", true},    {"7", true},     {"16", true},  {"99x", true}, {"05", true},
        {"100", false}, {"-1", false},   {"+5", false}, {" 3", false}, {"", false},
        {"x", false},   {"1\xb5", true}, {"2/", true},  {"3:", true},
    };
    for (const auto& c : cases) {
        const std::string padded = withRoom(c.text);
        std::int32_t value = -99;
        EXPECT_EQ(quick::smallInt(padded.data(), value), c.taken) << '"' << c.text << '"';
        if (c.taken) {
            EXPECT_EQ(value, testing::convertInt(c.text)) << '"' << c.text << '"';
        }
    }
}

// Only seven columns that each hold a lone 0 pass as all zeros.
TEST(QuickNumbers, ZeroRunTakesOnlyLoneZeros) {
    const struct {
        std::string text;
        bool zeros;
    } cases[] = {
        {"0,0,0,0,0,0,0,", true},  {"0,0,0,0,0,0,0,5", true},  {"1,0,0,0,0,0,0,", false},
        {"0,0,0,0,0,0,1,", false}, {"0,0,0,0,0,0,00", false},  {"00,0,0,0,0,0,0", false},
        {"0,0,0,-0,0,0,0", false}, {"0,0,0,0,0,0,0\r", false}, {"0,0,0,0,0,0,", false},
    };
    for (const auto& c : cases) {
        const std::string padded = c.text + std::string(quick::kRoom, 'x');
        EXPECT_EQ(quick::zeroRun<7>(padded.data()), c.zeros) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace statsstats
