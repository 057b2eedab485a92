// The word-at-a-time helpers, each against a plain reading of the same bytes one at a time.
#include "statslog/swar.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "statslog/digit_runs.hpp"

namespace statsstats {
namespace {

// ---- Plain references: one byte, or one bit, at a time ------------------------------------

// The word whose byte i is bytes[i].
std::uint64_t wordOf(const unsigned char (&bytes)[8]) {
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) word |= std::uint64_t{bytes[i]} << (8 * i);
    return word;
}

std::uint64_t plainZeroBytes(std::uint64_t word) {
    std::uint64_t marks = 0;
    for (int i = 0; i < 8; ++i) {
        if (((word >> (8 * i)) & 0xFF) == 0) marks |= std::uint64_t{0x80} << (8 * i);
    }
    return marks;
}

int plainCountOnes(std::uint64_t word) {
    int ones = 0;
    for (int i = 0; i < 64; ++i) ones += static_cast<int>((word >> i) & 1);
    return ones;
}

// How many of the first eight bytes are digits before the first that is not.
int plainDigitRun(std::string_view text) {
    int run = 0;
    while (run < 8 && run < static_cast<int>(text.size()) && text[run] >= '0' && text[run] <= '9')
        ++run;
    return run;
}

std::uint64_t plainValue(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

// The window the digit helpers take: the first eight bytes of `text`, xor-ed with '0'.
std::uint64_t digitWindow(const std::string& text) {
    return swar::loadEightBytes(text.data()) ^ swar::eachByte('0');
}

std::string hex(std::uint64_t word) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(word));
    return text;
}

// ---- Loading ------------------------------------------------------------------------------

// The first byte of the text must be the lowest on any machine: the digit and comma masks
// count places from the lowest bit. Bytes with the high bit set must not spread into others.
TEST(Swar, LoadsTheFirstByteLowest) {
    const unsigned char cases[][8] = {
        {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
        {0xF0, 0x80, 0x00, 0x7F, 0xFF, 0x01, 0x00, 0xB5},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const auto& bytes : cases) {
        const std::string text(reinterpret_cast<const char*>(bytes), 8);
        EXPECT_EQ(hex(swar::loadEightBytes(text.data())), hex(wordOf(bytes)));
    }
}

// ---- Zero bytes ---------------------------------------------------------------------------

// Exactly the zero bytes are marked. The shorter test (x - 0x01...) & ~x & 0x80... also marks a
// 0x01 byte after a zero byte, as its borrow runs on: in the comma scan, a '-' after a comma.
// Bytes of 0x80 and above next to a zero byte are the other place a carry or borrow would show.
TEST(Swar, ZeroBytesMarksExactlyTheZeroBytes) {
    const std::uint64_t words[] = {
        0x0000000000000000, 0x0101010101010101, 0x8080808080808080,
        0xFFFFFFFFFFFFFFFF, 0x7F7F7F7F7F7F7F7F,
        0xFFFFFFFFFF010100,  // zero, then a run of 0x01 the borrow would carry through
        0x0100010001000100, 0x0001000100010001, 0x8000800080008000,
        0x0080008000800080, 0x0101010101010100, 0x0001010101010101,
    };
    for (const std::uint64_t word : words) {
        EXPECT_EQ(hex(swar::zeroBytes(word)), hex(plainZeroBytes(word))) << "word " << hex(word);
    }
    // One zero byte at each place, among neighbours that are all the same.
    const unsigned char neighbours[] = {0x01, 0x02, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
    for (int zeroAt = 0; zeroAt < 8; ++zeroAt) {
        for (const unsigned char neighbour : neighbours) {
            unsigned char bytes[8];
            for (unsigned char& b : bytes) b = neighbour;
            bytes[zeroAt] = 0;
            const std::uint64_t word = wordOf(bytes);
            EXPECT_EQ(hex(swar::zeroBytes(word)), hex(plainZeroBytes(word)))
                << "word " << hex(word);
        }
    }
}

// ---- Counting bits ------------------------------------------------------------------------

// A wrong count of a block's commas shifts every later column of the line.
TEST(Swar, CountOnesCountsEveryBit) {
    const std::uint64_t words[] = {
        0x0000000000000000, 0xFFFFFFFFFFFFFFFF, 0x5555555555555555, 0xAAAAAAAAAAAAAAAA,
        0x3333333333333333, 0xCCCCCCCCCCCCCCCC, 0x0F0F0F0F0F0F0F0F, 0xF0F0F0F0F0F0F0F0,
        0x00FF00FF00FF00FF, 0xFF00FF00FF00FF00, 0x00000000FFFFFFFF, 0xFFFFFFFF00000000,
        0x0101010101010101, 0x8080808080808080, 0x8000000000000001, 0x7FFFFFFFFFFFFFFE,
    };
    for (const std::uint64_t word : words) {
        EXPECT_EQ(swar::countOnes(word), plainCountOnes(word)) << "word " << hex(word);
    }
    for (int bit = 0; bit < 64; ++bit) {
        const std::uint64_t one = std::uint64_t{1} << bit;
        EXPECT_EQ(swar::countOnes(one), 1) << "bit " << bit;
        EXPECT_EQ(swar::countOnes(~one), 63) << "all but bit " << bit;
    }
    // Random words, sparse, dense and everything between.
    std::mt19937_64 random(3);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t word = random();
        for (int thin = i % 4; thin > 0; --thin) word &= random();
        for (int thick = i % 3; thick > 0; --thick) word |= random();
        ASSERT_EQ(swar::countOnes(word), plainCountOnes(word)) << "word " << hex(word);
    }
}

// ---- Digit runs ---------------------------------------------------------------------------

// Eight digits at once. A pair of digits or a group of four in the wrong lane, or a multiplier
// swapped for the other, shows as a wrong value.
TEST(DigitRuns, ValueOfEightDigits) {
    const std::string texts[] = {
        "00000000", "99999999", "12345678", "01020304", "87654321",
        "10000000", "00000001", "90909090", "09090909", "99999990",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(swar::valueOfEightDigits(digitWindow(text)), plainValue(text))
            << "text \"" << text << '"';
    }
    // Each digit value in each place, among zeros.
    for (int place = 0; place < 8; ++place) {
        for (char digit = '1'; digit <= '9'; ++digit) {
            std::string text(8, '0');
            text[static_cast<std::size_t>(place)] = digit;
            EXPECT_EQ(swar::valueOfEightDigits(digitWindow(text)), plainValue(text))
                << "text \"" << text << '"';
        }
    }
}

// A run of every length from 0 to 8, stopped by each kind of byte that is not a digit, with
// digits again after it: only the run counts, and only its digits make the value. The stops
// next to the digits are where a test of "above 9" goes wrong: '/' and ':' on either side,
// '?' with the largest low nibble, and '5' with each of its upper four bits flipped, the high
// bit (0xB5) included, so that the digit's low bits are left as they were.
TEST(DigitRuns, RunStopsAtTheFirstNonDigit) {
    const struct {
        char byte;
        const char* name;
    } stops[] = {
        {'/', "'/', just below '0'"},
        {':', "':', just above '9'"},
        {'?', "'?', low nibble 15"},
        {'\xB5', "0xB5, '5' with the high bit set"},
        {'u', "'u', '5' with bit 6 flipped"},
        {'\x15', "0x15, '5' with bit 5 flipped"},
        {'%', "'%', '5' with bit 4 flipped"},
        {'\0', "NUL"},
        {'.', "'.'"},
        {'e', "'e'"},
        {',', "','"},
        {'-', "'-'"},
        {' ', "' '"},
        {'\xFF', "0xFF"},
    };
    const std::string digits = "73190528";
    for (int run = 0; run <= 8; ++run) {
        for (const auto& stop : stops) {
            // Sixteen bytes, so that a run of eight still has its stop after the window.
            std::string text = digits.substr(0, static_cast<std::size_t>(run));
            text += stop.byte;
            text.resize(16, '4');
            const std::uint64_t window = digitWindow(text);
            const int expectedRun = plainDigitRun(text);
            ASSERT_EQ(expectedRun, run) << "the reference itself, stop " << stop.name;
            EXPECT_EQ(swar::digitRun(window), expectedRun)
                << "run " << run << ", stop " << stop.name;
            EXPECT_EQ(swar::leadingDigitsValue(window, run),
                      plainValue(std::string_view(text).substr(0, static_cast<std::size_t>(run))))
                << "run " << run << ", stop " << stop.name;
        }
    }
}

}  // namespace
}  // namespace statsstats
