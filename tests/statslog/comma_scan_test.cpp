#include "statslog/comma_scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace statsstats {
namespace {

std::uint64_t naiveMask(const char* p, char of) {
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
        if (p[i] == of) mask |= std::uint64_t{1} << i;
    }
    return mask;
}

// Every form this processor runs agrees with a byte-by-byte scan, including for bytes next to
// ',' and '\n' in value (+, -, \t and \v) and bytes with the high bit set, where a carry between
// bytes would show. The AVX2 scan also marks the line feeds.
TEST(CommaScan, AgreesWithAByteByByteScan) {
    std::vector<std::uint64_t (*)(const char*)> masks = {commaMask64Portable, commaMask64};
#if defined(STATSSTATS_AVX2_SCAN)
    if (runsCommaScan(CommaScan::avx2)) masks.push_back(commaMask64Avx2);
#endif
    std::mt19937_64 random(7);
    const std::string alphabet =
        std::string(",,,,+-.0123456789e\r\n\n\t\v\x00\x7f\x80\xac\xff", 26);
    for (int i = 0; i < 20000; ++i) {
        char block[64];
        for (char& c : block) c = alphabet[random() % alphabet.size()];
        const std::uint64_t expected = naiveMask(block, ',');
        for (std::size_t m = 0; m < masks.size(); ++m) {
            ASSERT_EQ(masks[m](block), expected) << "form " << m << ", block " << i;
        }
#if defined(STATSSTATS_AVX2_SCAN)
        if (runsCommaScan(CommaScan::avx2)) {
            const ByteMarks marks = byteMarks64Avx2(block);
            ASSERT_EQ(marks.commas, expected) << "block " << i;
            ASSERT_EQ(marks.lineFeeds, naiveMask(block, '\n')) << "block " << i;
        }
#endif
    }
    const std::string allCommas(64, ',');
    for (std::size_t m = 0; m < masks.size(); ++m) {
        EXPECT_EQ(masks[m](allCommas.data()), ~std::uint64_t{0}) << "form " << m;
    }
}

#if defined(STATSSTATS_AVX2_SCAN)
// What the one-pass scan takes of the blocks it only passes over, 64 and 256 bytes at a time: no
// count where any byte is a line feed, else the number of commas; blocks of every density of
// commas, up to all of them (a count per byte lane reaches eight).
TEST(CommaScan, CountsOfPassedBlocksAgreeWithAByteByByteCount) {
    if (!runsCommaScan(CommaScan::avx2)) GTEST_SKIP() << "no AVX2 here";
    std::mt19937_64 random(27);
    for (int i = 0; i < 20000; ++i) {
        char bytes[256];
        const auto commaChance = static_cast<unsigned>(random() % 9);  // in eighths
        const bool lineFeed = random() % 4 == 0;
        for (char& c : bytes) {
            c = random() % 8 < commaChance ? ',' : "0123456789.-e\x80\xac"[random() % 15];
        }
        if (lineFeed) bytes[random() % 256] = '\n';
        const std::string text(bytes, sizeof bytes);
        for (const std::size_t size : {std::size_t{64}, std::size_t{256}}) {
            const std::string_view block = std::string_view(text).substr(0, size);
            const bool expectCount = block.find('\n') == std::string_view::npos;
            const auto expected =
                static_cast<std::size_t>(std::count(block.begin(), block.end(), ','));
            std::size_t commas = 0;
            const bool counted = size == 64 ? countCommasBeforeAnyLineFeed64Avx2(bytes, commas)
                                            : countCommasBeforeAnyLineFeed256Avx2(bytes, commas);
            ASSERT_EQ(counted, expectCount) << size << " bytes, block " << i;
            if (counted) {
                ASSERT_EQ(commas, expected) << size << " bytes, block " << i;
            }
        }
    }
}
#endif

}  // namespace
}  // namespace statsstats
