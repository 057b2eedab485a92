// The least work any reader of a stats log must do: read it in large blocks and count its commas
// and line feeds with SSE2. A whole run of statsstats is measured against this floor.
//
//     floor LOG     prints the counts; time it as a whole process, like statsstats.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

struct Counts {
    std::uint64_t commas = 0;
    std::uint64_t lineFeeds = 0;
};

// Byte counters in two registers, summed into the totals before any can overflow: a compare, a
// subtraction per character class and 16 bytes, and nothing else.
void count(const char* p, std::size_t size, Counts& counts) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const auto total = [&](__m128i bytes) {
        const __m128i sums = _mm_sad_epu8(bytes, zero);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
               static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    };
    while (i + 16 <= size) {
        __m128i commas = zero;
        __m128i lineFeeds = zero;
        for (int run = 0; run < 255 && i + 16 <= size; ++run, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            commas = _mm_sub_epi8(commas, _mm_cmpeq_epi8(bytes, comma));
            lineFeeds = _mm_sub_epi8(lineFeeds, _mm_cmpeq_epi8(bytes, lineFeed));
        }
        counts.commas += total(commas);
        counts.lineFeeds += total(lineFeeds);
    }
#endif
    for (; i < size; ++i) {
        counts.commas += p[i] == ',';
        counts.lineFeeds += p[i] == '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: floor LOG\n", stderr);
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto block = std::make_unique<char[]>(kBlockBytes);
    Counts counts;
    for (;;) {
        const ssize_t got = ::read(fd, block.get(), kBlockBytes);
        if (got < 0) {
            std::perror(argv[1]);
            return 1;
        }
        if (got == 0) break;
        count(block.get(), static_cast<std::size_t>(got), counts);
    }
    ::close(fd);
    std::printf("%llu commas, %llu line feeds\n", static_cast<unsigned long long>(counts.commas),
                static_cast<unsigned long long>(counts.lineFeeds));
    return 0;
}
