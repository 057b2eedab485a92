#include "statslog/parse_line.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "statslog/column_conversion.hpp"
#include "statslog/column_plan.hpp"
#include "statslog/comma_scan.hpp"
#include "statslog/swar.hpp"

namespace statsstats {
namespace {

using CommaPositions = std::array<std::uint32_t, kCommasNeeded>;

constexpr std::array<std::uint16_t, kCommasNeeded> kNextNeededComma = planCommas(kKeptColumns);

// Counts the first 195 commas of the line, keeping the positions the kept columns need, so that
// their conversions can overlap (docs/DESIGN.md, section 1).
template <std::uint64_t (*Mask)(const char*), bool kHardwareBits>
[[gnu::always_inline]] inline std::size_t findCommasWith(std::string_view line,
                                                         CommaPositions& commas) {
    const char* const data = line.data();
    const std::size_t size = line.size();
    std::size_t count = 0;
    std::size_t at = 0;
    const auto takeBits = [&](std::uint64_t mask) {
        const auto inBlock = static_cast<std::size_t>(kHardwareBits ? __builtin_popcountll(mask)
                                                                    : swar::countOnes(mask));
        if (kNextNeededComma[count] >= count + inBlock) {
            count += inBlock;
            return;
        }
        while (mask != 0 && count < kCommasNeeded) {
            commas[count++] =
                static_cast<std::uint32_t>(at + static_cast<std::size_t>(std::countr_zero(mask)));
            mask &= mask - 1;
        }
    };
    for (; at + 64 <= size && count < kCommasNeeded; at += 64) takeBits(Mask(data + at));
    if (at < size && count < kCommasNeeded) {
        // The last few bytes, padded with zeros (no commas) to a whole block.
        char tail[64] = {};
        std::memcpy(tail, data + at, size - at);
        takeBits(Mask(tail));
    }
    return std::min(count, kCommasNeeded);
}

using FindCommas = std::size_t (*)(std::string_view, CommaPositions&);

std::size_t findCommasPortable(std::string_view line, CommaPositions& commas) {
    return findCommasWith<commaMask64Portable, false>(line, commas);
}

std::size_t findCommasSse2(std::string_view line, CommaPositions& commas) {
    return findCommasWith<commaMask64, false>(line, commas);
}

#if defined(STATSSTATS_AVX2_SCAN)
[[gnu::target("avx2,popcnt,bmi")]] std::size_t findCommasAvx2(std::string_view line,
                                                              CommaPositions& commas) {
    return findCommasWith<commaMask64Avx2, true>(line, commas);
}
#endif

FindCommas commaFinder(CommaScan scan) {
    switch (scan) {
#if defined(STATSSTATS_AVX2_SCAN)
        case CommaScan::avx2:
            return findCommasAvx2;
#endif
        case CommaScan::sse2:
            return findCommasSse2;
        default:
            return findCommasPortable;
    }
}

std::size_t parseWith(FindCommas findCommas, std::string_view line, StatsRecord& record);

// The positions in kKeptColumns of the columns of one kind, in column order.
template <ColumnKind Kind>
constexpr auto kColumnsOf = [] {
    std::array<std::size_t, kept_columns::countOf(Kind)> columns{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kKeptColumns.size(); ++i) {
        if (kKeptColumns[i].kind == Kind) columns[n++] = i;
    }
    return columns;
}();

constexpr auto& kIntColumns = kColumnsOf<ColumnKind::integer>;
constexpr auto& kRealColumns = kColumnsOf<ColumnKind::real>;
constexpr auto& kTextColumns = kColumnsOf<ColumnKind::text>;
constexpr std::size_t kRealCount = kRealColumns.size();

// Column i (from 0) starts after comma i - 1.
const char* columnStart(const char* data, const CommaPositions& commas, std::size_t i) {
    return i == 0 ? data : data + commas[i - 1] + 1;
}

template <std::size_t Kept>
const char* keptStart(const char* data, const CommaPositions& commas) {
    return columnStart(data, commas, static_cast<std::size_t>(kKeptColumns[Kept].number - 1));
}

// Reads the kept reals of a line in pairs, every call written out: each call site then has its
// own history in the branch predictor, as a column's numbers keep their shape from line to line.
template <std::size_t... Pair>
void parseRealPairs(const char* data, const CommaPositions& commas, const char* end,
                    std::array<PendingReal, kRealCount>& reals, std::index_sequence<Pair...>) {
    (parseTwoRealPrefixes(keptStart<kRealColumns[2 * Pair]>(data, commas),
                          keptStart<kRealColumns[2 * Pair + 1]>(data, commas), end, reals[2 * Pair],
                          reals[2 * Pair + 1]),
     ...);
    if constexpr (kRealCount % 2 == 1) {
        parseRealPrefix(keptStart<kRealColumns[kRealCount - 1]>(data, commas), end, reals.back());
    }
}

template <std::size_t... I>
void parseInts(const char* data, const CommaPositions& commas, const char* end, StatsRecord& record,
               std::index_sequence<I...>) {
    (parseIntPrefix(keptStart<kIntColumns[I]>(data, commas), end,
                    record.*kKeptColumns[kIntColumns[I]].integer),
     ...);
}

// Rounded together, once all are read: the divisions run back to back.
template <std::size_t... I>
void roundReals(const std::array<PendingReal, kRealCount>& reals, StatsRecord& record,
                std::index_sequence<I...>) {
    ((record.*kKeptColumns[kRealColumns[I]].real = reals[I].round()), ...);
}

// A text runs from its column's start to the comma that ends it.
template <std::size_t... I>
void takeTexts(const char* data, const CommaPositions& commas, StatsRecord& record,
               std::index_sequence<I...>) {
    const auto text = [&](std::size_t column) {
        const char* const start = columnStart(data, commas, column);
        return std::string_view(start, static_cast<std::size_t>(data + commas[column] - start));
    };
    record.setTexts({text(static_cast<std::size_t>(kKeptColumns[kTextColumns[I]].number - 1))...});
}

// The texts are set in field order, which is column order.
static_assert(std::ranges::is_sorted(kTextColumns, {},
                                     [](std::size_t i) { return kKeptColumns[i].text; }));
static_assert(kKeptColumns[kTextColumns.back()].number < kColumnCount, "texts end at a comma");

}  // namespace

std::size_t parseStatsLine(std::string_view line, StatsRecord& record) {
    static const FindCommas kFastest = commaFinder(fastestCommaScan());
    return parseWith(kFastest, line, record);
}

std::size_t parseStatsLine(std::string_view line, StatsRecord& record, CommaScan scan) {
    return parseWith(commaFinder(runsCommaScan(scan) ? scan : CommaScan::portable), line, record);
}

namespace {

std::size_t parseWith(FindCommas findCommas, std::string_view line, StatsRecord& record) {
    CommaPositions commas;
    const std::size_t found = findCommas(line, commas);
    if (found < kCommasNeeded) return found + 1;

    const char* const data = line.data();
    // Numbers are read up to the line end, not their comma, where they stop anyway: more room
    // for eight-byte reads.
    const char* const end = data + line.size();
    std::array<PendingReal, kRealCount> reals;
    parseInts(data, commas, end, record, std::make_index_sequence<kIntColumns.size()>());
    parseRealPairs(data, commas, end, reals, std::make_index_sequence<kRealCount / 2>());
    roundReals(reals, record, std::make_index_sequence<kRealCount>());
    takeTexts(data, commas, record, std::make_index_sequence<kTextColumns.size()>());
    return kColumnCount;
}

}  // namespace

}  // namespace statsstats
