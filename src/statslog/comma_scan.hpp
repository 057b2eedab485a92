// Finding the commas of a line, 64 bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define STATSSTATS_AVX2_SCAN 1
#endif

namespace statsstats {

// The ways of finding commas: every processor runs the portable one, every x86-64 one SSE2, and
// most made since 2013 AVX2 (with BMI2), chosen at run time so that the build stays for any
// x86-64. The AVX2 scan finds the line end in the same pass; the others leave it to memchr, which
// is faster at it than their own byte compares would be.
enum class CommaScan { portable, sse2, avx2 };

// Whether this processor runs `scan`.
bool runsCommaScan(CommaScan scan);
// The fastest scan this processor runs.
CommaScan fastestCommaScan();

// commaMask64 in portable code, eight bytes at a time, for processors without SSE2.
std::uint64_t commaMask64Portable(const char* p);

// One bit for each of the 64 bytes at p (bit i for byte i), set where the byte is a comma.
// Inline, as each of a line's 28 blocks takes one: with SSE2, some twenty instructions.
inline std::uint64_t commaMask64(const char* p) {
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const auto bits = [&](int i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        return std::uint64_t{
            static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)))};
    };
    return bits(0) | bits(1) << 16 | bits(2) << 32 | bits(3) << 48;
#else
    return commaMask64Portable(p);
#endif
}

#if defined(STATSSTATS_AVX2_SCAN)
// The same with AVX2: each 32 bytes take one load, compare and movemask. Only for a processor
// that runs CommaScan::avx2.
[[gnu::target("avx2")]] inline std::uint64_t commaMask64Avx2(const char* p) {
    const __m256i comma = _mm256_set1_epi8(',');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto lowBits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, comma)));
    const auto highBits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, comma)));
    return std::uint64_t{lowBits} | std::uint64_t{highBits} << 32;
}

// What the one-pass scan needs of 64 bytes it only passes over: false if any is a line feed, else
// true, with their count of commas in `commas`. Fewer instructions than byteMarks64Avx2 and a
// count.
[[gnu::target("avx2,popcnt")]] inline bool countCommasBeforeAnyLineFeed64Avx2(const char* p,
                                                                              std::size_t& commas) {
    const __m256i comma = _mm256_set1_epi8(',');
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i lineFeeds =
        _mm256_or_si256(_mm256_cmpeq_epi8(low, lineFeed), _mm256_cmpeq_epi8(high, lineFeed));
    if (!_mm256_testz_si256(lineFeeds, lineFeeds)) return false;
    const auto commasLow =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, comma)));
    const auto commasHigh =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, comma)));
    commas = static_cast<std::size_t>(
        __builtin_popcountll(std::uint64_t{commasLow} | std::uint64_t{commasHigh} << 32));
    return true;
}

// The same for 256 bytes at once: each 32 bytes' compares are added up per byte (at most eight)
// and summed once, where four counts of 64 would take four movemasks and popcounts.
[[gnu::target("avx2")]] inline bool countCommasBeforeAnyLineFeed256Avx2(const char* p,
                                                                        std::size_t& commas) {
    const __m256i comma = _mm256_set1_epi8(',');
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    __m256i lineFeeds = _mm256_setzero_si256();
    __m256i commasPerByte = _mm256_setzero_si256();
    // Written out: the compiler would keep it a loop.
    const auto add32 = [&](int at) __attribute__((target("avx2"), always_inline)) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
        lineFeeds = _mm256_or_si256(lineFeeds, _mm256_cmpeq_epi8(bytes, lineFeed));
        // A comma compares as -1: subtracting it counts it.
        commasPerByte = _mm256_sub_epi8(commasPerByte, _mm256_cmpeq_epi8(bytes, comma));
    };
    add32(0);
    add32(32);
    add32(64);
    add32(96);
    add32(128);
    add32(160);
    add32(192);
    add32(224);
    if (!_mm256_testz_si256(lineFeeds, lineFeeds)) return false;
    const __m256i sums = _mm256_sad_epu8(commasPerByte, _mm256_setzero_si256());
    const __m128i halves =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    commas = static_cast<std::size_t>(_mm_cvtsi128_si64(halves)) +
             static_cast<std::size_t>(_mm_extract_epi64(halves, 1));
    return true;
}

// The commas and the line feeds of 64 bytes, one bit per byte each, as commaMask64Avx2 gives.
struct ByteMarks {
    std::uint64_t commas;
    std::uint64_t lineFeeds;
};

[[gnu::target("avx2")]] inline ByteMarks byteMarks64Avx2(const char* p) {
    const __m256i comma = _mm256_set1_epi8(',');
    const __m256i lineFeed = _mm256_set1_epi8('\n');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto commasLow =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, comma)));
    const auto commasHigh =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, comma)));
    const auto lineFeedsLow =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lineFeed)));
    const auto lineFeedsHigh =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lineFeed)));
    return {std::uint64_t{commasLow} | std::uint64_t{commasHigh} << 32,
            std::uint64_t{lineFeedsLow} | std::uint64_t{lineFeedsHigh} << 32};
}
#endif

}  // namespace statsstats
