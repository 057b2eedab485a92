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

void count(const char* p, std::size_t size, Counts& counts) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        counts.commas += static_cast<std::uint64_t>(
            __builtin_popcount(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)))));
        counts.lineFeeds += static_cast<std::uint64_t>(__builtin_popcount(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)))));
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
