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
#include "statslog/quick_numbers.hpp"
#include "statslog/swar.hpp"

namespace statsstats {
namespace {

// Where the needed commas are, counted from the start of the line.
using CommaPositions = std::array<std::uint32_t, kCommasNeeded>;

constexpr CommaPlan kPlan = planCommas(kKeptColumns);

// The ways of finding commas and reading reals, as the line parser below is instantiated with
// them.
struct PortableScan {
    static std::uint64_t commas(const char* p) { return commaMask64Portable(p); }
    static std::size_t count(std::uint64_t mask) {
        return static_cast<std::size_t>(swar::countOnes(mask));
    }
};

struct Sse2Scan : PortableScan {
    static std::uint64_t commas(const char* p) { return commaMask64(p); }
};

#if defined(STATSSTATS_AVX2_SCAN)
struct Avx2Scan {
    [[gnu::target("avx2")]] static std::uint64_t commas(const char* p) {
        return commaMask64Avx2(p);
    }
    [[gnu::target("popcnt")]] static std::size_t count(std::uint64_t mask) {
        return static_cast<std::size_t>(__builtin_popcountll(mask));
    }
};
#endif

// In a block of the line that holds a needed comma: notes the places of its commas, from its
// first up to its last needed one, and counts the rest. `mask` holds the block's `inBlock` commas,
// its first byte `base` bytes into the line. False once the last comma is counted: column 196
// takes the rest.
template <class Scan>
STATSSTATS_HOT bool noteCommas(std::uint64_t mask, std::size_t base, std::size_t inBlock,
                               std::size_t& count, CommaPositions& at) {
    const std::size_t lastNeeded = kPlan.lastBelow[std::min(count + inBlock, kCommasNeeded)];
    do {
        at[count] =
            static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(std::countr_zero(mask));
        mask &= mask - 1;
    } while (++count <= lastNeeded);
    count += Scan::count(mask);
    return count < kCommasNeeded;
}

// Whether a block of `inBlock` commas after the first `count` holds a needed one. The last comma
// is a needed one, so that the count stops there.
STATSSTATS_HOT bool holdsNeededComma(std::size_t count, std::size_t inBlock) {
    return kPlan.next[count] < count + inBlock;
}

// Takes the commas of one block of the line, `mask`: counts them, and notes the places noteCommas
// does where the block holds a needed one. False once the last comma is counted.
template <class Scan>
STATSSTATS_HOT bool takeCommas(std::uint64_t mask, std::size_t base, std::size_t& count,
                               CommaPositions& at) {
    const std::size_t inBlock = Scan::count(mask);
    if (!holdsNeededComma(count, inBlock)) {
        count += inBlock;
        return true;
    }
    return noteCommas<Scan>(mask, base, inBlock, count, at);
}

// The commas of a line whose end is known, 64 bytes at a time; at most 195.
template <class Scan>
STATSSTATS_HOT std::size_t findCommas(const char* data, std::size_t size, CommaPositions& at) {
    std::size_t count = 0;
    std::size_t base = 0;
    for (; base + 64 <= size; base += 64) {
        if (!takeCommas<Scan>(Scan::commas(data + base), base, count, at)) return kCommasNeeded;
    }
    if (base < size) {
        // The last few bytes, padded with zeros (no commas) to a whole block.
        char tail[64] = {};
        std::memcpy(tail, data + base, size - base);
        takeCommas<Scan>(Scan::commas(tail), base, count, at);
    }
    return std::min(count, kCommasNeeded);
}

// Where the next needed comma is this many commas on or further, blocks are passed four at a
// time. Four blocks of a typical line hold some thirty commas: a try that finds the needed comma
// among them costs a second pass over them, one at a time.
constexpr std::size_t kFarComma = 24;

struct ScannedLine {
    const char* end;  // its line feed; null where none comes before the end of the bytes
    std::size_t commas;
};

#if defined(STATSSTATS_AVX2_SCAN)
// The commas and the end of the line at `first` in one pass: each block's line feeds are looked
// for with its commas. At most 195 commas.
[[gnu::target("avx2,popcnt,bmi,bmi2")]] STATSSTATS_HOT ScannedLine
findCommasAndLineEnd(const char* first, const char* last, CommaPositions& at) {
    std::size_t count = 0;
    const char* p = first;
    // Whole blocks without a line feed, most of them only counted: four at a time where the next
    // needed comma is far (the columns not kept), else one at a time up to the block that holds
    // it, where its place is noted.
    if (last - first >= 64) {
        const char* const lastWhole = last - 64;
        for (bool wholeBlocks = true; wholeBlocks;) {
            std::size_t inFour;
            while (kPlan.next[count] >= count + kFarComma && lastWhole - p >= 192 &&
                   countCommasBeforeAnyLineFeed256Avx2(p, inFour) &&
                   !holdsNeededComma(count, inFour)) {
                count += inFour;
                p += 256;
            }
            for (std::size_t inBlock;;) {
                if (p > lastWhole || !countCommasBeforeAnyLineFeed64Avx2(p, inBlock)) {
                    wholeBlocks = false;
                    break;
                }
                if (!holdsNeededComma(count, inBlock)) {
                    count += inBlock;
                    p += 64;
                    continue;
                }
                if (!noteCommas<Avx2Scan>(commaMask64Avx2(p), static_cast<std::size_t>(p - first),
                                          inBlock, count, at)) {
                    // Column 196 takes the rest of the line: only its end is left to find.
                    return {static_cast<const char*>(
                                std::memchr(p + 64, '\n', static_cast<std::size_t>(last - p - 64))),
                            kCommasNeeded};
                }
                p += 64;
                break;
            }
        }
    }
    // The block with the line feed, or the last few bytes, padded with zeros (neither commas nor
    // line feeds).
    ByteMarks marks;
    if (last - p >= 64) {
        marks = byteMarks64Avx2(p);
    } else {
        char tail[64] = {};
        std::memcpy(tail, p, static_cast<std::size_t>(last - p));
        marks = byteMarks64Avx2(tail);
    }
    if (marks.lineFeeds == 0) return {nullptr, 0};
    // Only the commas before the line feed are the line's.
    const std::uint64_t before = (marks.lineFeeds & (0 - marks.lineFeeds)) - 1;
    takeCommas<Avx2Scan>(marks.commas & before, static_cast<std::size_t>(p - first), count, at);
    return {p + std::countr_zero(marks.lineFeeds), std::min(count, kCommasNeeded)};
}
#endif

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

static_assert(kIntColumns.size() <= 32 && kRealCount <= 32, "one bit each in a declined mask");

// The last kept column that holds a number.
constexpr std::size_t kLastNumber = std::max(kIntColumns.back(), kRealColumns.back());

// Column i (from 0) starts after comma i - 1.
STATSSTATS_HOT const char* columnStart(const char* data, const CommaPositions& at, std::size_t i) {
    return i == 0 ? data : data + at[i - 1] + 1;
}

template <std::size_t Kept>
STATSSTATS_HOT const char* keptStart(const char* data, const CommaPositions& at) {
    return columnStart(data, at, static_cast<std::size_t>(kKeptColumns[Kept].number - 1));
}

template <std::size_t I>
constexpr bool kContinuesRun = continuesIntegerRun(kKeptColumns, kIntColumns[I]);
template <std::size_t I>
constexpr std::size_t kRunLength = integerRunLength(kKeptColumns, kIntColumns[I]);

// The numbers the quick shapes declined, one bit per integer and per real column, read after
// all the others: the careful conversions are calls, and a call among the quick ones would make
// them all keep their values out of registers.
struct Declined {
    std::uint32_t ints = 0;  // of a run: its first column's bit for the whole run
    std::uint32_t reals = 0;
};

// Every integer column (each run by its first) and every real column, declined.
constexpr std::uint32_t kEveryInt = [] {
    std::uint32_t ints = 0;
    for (std::size_t i = 0; i < kIntColumns.size(); ++i) {
        if (!continuesIntegerRun(kKeptColumns, kIntColumns[i])) ints |= std::uint32_t{1} << i;
    }
    return ints;
}();
constexpr std::uint32_t kEveryReal = (std::uint32_t{1} << kRealCount) - 1;

// A run of integer columns that all read 0, from kept integer column I on.
template <std::size_t I, std::size_t... K>
STATSSTATS_HOT void setZeros(StatsRecord& record, std::index_sequence<K...>) {
    ((record.*kKeptColumns[kIntColumns[I + K]].integer = 0), ...);
}

template <std::size_t I>
STATSSTATS_HOT void readInt(const char* data, const CommaPositions& at, StatsRecord& record,
                            Declined& declined) {
    if constexpr (!kContinuesRun<I>) {
        const char* const start = keptStart<kIntColumns[I]>(data, at);
        if constexpr (kRunLength<I> == 1) {
            if (!quick::smallInt(start, record.*kKeptColumns[kIntColumns[I]].integer)) {
                declined.ints |= std::uint32_t{1} << I;
            }
        } else if (quick::zeroRun<kRunLength<I>>(start)) {
            setZeros<I>(record, std::make_index_sequence<kRunLength<I>>());
        } else {
            declined.ints |= std::uint32_t{1} << I;
        }
    }
}

template <std::size_t... I>
STATSSTATS_HOT void readInts(const char* data, const CommaPositions& at, StatsRecord& record,
                             Declined& declined, std::index_sequence<I...>) {
    (readInt<I>(data, at, record, declined), ...);
}

template <std::size_t... I>
STATSSTATS_HOT void readReals(const char* data, const CommaPositions& at,
                              std::array<PendingReal, kRealCount>& reals, Declined& declined,
                              std::index_sequence<I...>) {
    ((declined.reals |=
      static_cast<std::uint32_t>(
          quick::commonReal(keptStart<kRealColumns[I]>(data, at), reals[I]) == nullptr)
      << I),
     ...);
}

#if defined(STATSSTATS_AVX2_SCAN)
// The same in vector registers. Every function on the way from the AVX2 line parser to the
// vector instructions carries their target: a function without it cannot take them inline.
template <std::size_t... I>
[[gnu::target("avx2,bmi,bmi2"), gnu::always_inline]] inline void readRealsAvx2(
    const char* data, const CommaPositions& at, std::array<PendingReal, kRealCount>& reals,
    Declined& declined, std::index_sequence<I...>) {
    const quick::Avx2Reals read;
    ((declined.reals |= static_cast<std::uint32_t>(
                            read.read(keptStart<kRealColumns[I]>(data, at), reals[I]) == nullptr)
                        << I),
     ...);
}
#endif

// Rounded together, once all are read: the divisions run back to back.
template <std::size_t... I>
STATSSTATS_HOT void roundReals(const std::array<PendingReal, kRealCount>& reals,
                               StatsRecord& record, std::index_sequence<I...>) {
    ((record.*kKeptColumns[kRealColumns[I]].real = reals[I].round()), ...);
}

// A text runs from its column's start to the comma that ends it.
template <std::size_t... I>
STATSSTATS_HOT void takeTexts(const char* data, const CommaPositions& at, StatsRecord& record,
                              std::index_sequence<I...>) {
    const auto text = [&](std::size_t column) {
        const char* const start = columnStart(data, at, column);
        return std::string_view(start, static_cast<std::size_t>(data + at[column] - start));
    };
    record.setTexts({text(static_cast<std::size_t>(kKeptColumns[kTextColumns[I]].number - 1))...});
}

// What the quick shapes declined, read the careful way. Out of line: rare, and its calls would
// cost the quick paths their registers.
[[gnu::noinline]] void readDeclined(const char* data, const CommaPositions& at, const char* end,
                                    StatsRecord& record, const Declined& declined,
                                    std::array<PendingReal, kRealCount>& reals) {
    for (std::uint32_t ints = declined.ints; ints != 0; ints &= ints - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(ints));
        const std::size_t kept = kIntColumns[i];
        const char* start =
            columnStart(data, at, static_cast<std::size_t>(kKeptColumns[kept].number - 1));
        const std::size_t run = integerRunLength(kKeptColumns, kept);
        for (std::size_t k = 0; k < run; ++k) {
            // The columns of a run after its first start after the next comma.
            if (k > 0) {
                start = static_cast<const char*>(
                            std::memchr(start, ',', static_cast<std::size_t>(end - start))) +
                        1;
            }
            parseIntPrefix(start, end, record.*kKeptColumns[kept + k].integer);
        }
    }
    for (std::uint32_t left = declined.reals; left != 0; left &= left - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(left));
        const std::size_t column =
            static_cast<std::size_t>(kKeptColumns[kRealColumns[i]].number - 1);
        parseRealPrefix(columnStart(data, at, column), end, reals[i]);
    }
}

// Whether the line leaves the quick shapes room to read every number kept: they read up to kRoom
// bytes from a number's start, so room for the last is room for all.
STATSSTATS_HOT bool roomForQuickShapes(const char* data, const char* end,
                                       const CommaPositions& at) {
    return end - keptStart<kLastNumber>(data, at) >= quick::kRoom;
}

// After the quick shapes: what they declined, the rounding and the texts.
STATSSTATS_HOT void finishColumns(const char* data, const char* end, const CommaPositions& at,
                                  StatsRecord& record, std::array<PendingReal, kRealCount>& reals,
                                  const Declined& declined) {
    if ((declined.ints | declined.reals) != 0) readDeclined(data, at, end, record, declined, reals);
    roundReals(reals, record, std::make_index_sequence<kRealCount>());
    takeTexts(data, at, record, std::make_index_sequence<kTextColumns.size()>());
}

// Converts the kept columns of a whole line, whose needed commas are at `at`. Numbers are read
// up to the line end, not their comma, where they stop anyway: more room for eight-byte reads.
// Every read is written out, so that each has its own history in the branch predictor, as a
// column's numbers keep their shape from line to line.
STATSSTATS_HOT void convertColumns(const char* data, const char* end, const CommaPositions& at,
                                   StatsRecord& record) {
    std::array<PendingReal, kRealCount> reals;
    Declined declined{kEveryInt, kEveryReal};
    if (roomForQuickShapes(data, end, at)) {
        declined = {};
        readInts(data, at, record, declined, std::make_index_sequence<kIntColumns.size()>());
        readReals(data, at, reals, declined, std::make_index_sequence<kRealCount>());
    }
    finishColumns(data, end, at, record, reals, declined);
}

#if defined(STATSSTATS_AVX2_SCAN)
// convertColumns with the reals read in vector registers: a copy of its own, as a function
// without the target could not take readRealsAvx2 inline.
[[gnu::target("avx2,popcnt,bmi,bmi2"), gnu::always_inline]] inline void convertColumnsAvx2(
    const char* data, const char* end, const CommaPositions& at, StatsRecord& record) {
    std::array<PendingReal, kRealCount> reals;
    Declined declined{kEveryInt, kEveryReal};
    if (roomForQuickShapes(data, end, at)) {
        declined = {};
        readInts(data, at, record, declined, std::make_index_sequence<kIntColumns.size()>());
        readRealsAvx2(data, at, reals, declined, std::make_index_sequence<kRealCount>());
    }
    finishColumns(data, end, at, record, reals, declined);
}
#endif

// The texts are set in field order, which is column order.
static_assert(std::ranges::is_sorted(kTextColumns, {},
                                     [](std::size_t i) { return kKeptColumns[i].text; }));
static_assert(kKeptColumns[kTextColumns.back()].number < kColumnCount, "texts end at a comma");

template <class Scan>
STATSSTATS_HOT std::size_t parseWhole(std::string_view line, StatsRecord& record) {
    CommaPositions at;
    const std::size_t commas = findCommas<Scan>(line.data(), line.size(), at);
    if (commas < kCommasNeeded) return commas + 1;
    convertColumns(line.data(), line.data() + line.size(), at, record);
    return kColumnCount;
}

// Finds the line end with memchr, then the commas.
template <class Scan>
STATSSTATS_HOT NextLine parseNext(const char* first, const char* last, StatsRecord& record) {
    const auto* const end =
        static_cast<const char*>(std::memchr(first, '\n', static_cast<std::size_t>(last - first)));
    if (end == nullptr) return {kUnfinishedLine, 0};
    const auto length = static_cast<std::size_t>(end - first);
    return {length, parseWhole<Scan>(std::string_view(first, length), record)};
}

std::size_t parseWholePortable(std::string_view line, StatsRecord& record) {
    return parseWhole<PortableScan>(line, record);
}

NextLine parseNextPortable(const char* first, const char* last, StatsRecord& record) {
    return parseNext<PortableScan>(first, last, record);
}

std::size_t parseWholeSse2(std::string_view line, StatsRecord& record) {
    return parseWhole<Sse2Scan>(line, record);
}

NextLine parseNextSse2(const char* first, const char* last, StatsRecord& record) {
    return parseNext<Sse2Scan>(first, last, record);
}

#if defined(STATSSTATS_AVX2_SCAN)
[[gnu::target("avx2,popcnt,bmi,bmi2")]] std::size_t parseWholeAvx2(std::string_view line,
                                                                   StatsRecord& record) {
    CommaPositions at;
    const std::size_t commas = findCommas<Avx2Scan>(line.data(), line.size(), at);
    if (commas < kCommasNeeded) return commas + 1;
    convertColumnsAvx2(line.data(), line.data() + line.size(), at, record);
    return kColumnCount;
}

// One pass for the commas and the line end.
[[gnu::target("avx2,popcnt,bmi,bmi2")]] NextLine parseNextAvx2(const char* first, const char* last,
                                                               StatsRecord& record) {
    CommaPositions at;
    const ScannedLine line = findCommasAndLineEnd(first, last, at);
    if (line.end == nullptr) return {kUnfinishedLine, 0};
    const auto length = static_cast<std::size_t>(line.end - first);
    if (line.commas < kCommasNeeded) return {length, line.commas + 1};
    convertColumnsAvx2(first, line.end, at, record);
    return {length, kColumnCount};
}
#endif

using WholeLineParser = std::size_t (*)(std::string_view, StatsRecord&);

CommaScan runnable(CommaScan scan) {
    return runsCommaScan(scan) ? scan : CommaScan::portable;
}

WholeLineParser wholeLineParser(CommaScan scan) {
    switch (runnable(scan)) {
#if defined(STATSSTATS_AVX2_SCAN)
        case CommaScan::avx2:
            return parseWholeAvx2;
#endif
        case CommaScan::sse2:
            return parseWholeSse2;
        default:
            return parseWholePortable;
    }
}

}  // namespace

CommaScan chosenCommaScan() {
#if defined(STATSSTATS_FORCED_SCAN)
    // A build for testing that runs one scan throughout, where the processor can.
    static const CommaScan kChosen = runnable(CommaScan::STATSSTATS_FORCED_SCAN);
#else
    static const CommaScan kChosen = fastestCommaScan();
#endif
    return kChosen;
}

LineParser lineParser(CommaScan scan) {
    switch (runnable(scan)) {
#if defined(STATSSTATS_AVX2_SCAN)
        case CommaScan::avx2:
            return parseNextAvx2;
#endif
        case CommaScan::sse2:
            return parseNextSse2;
        default:
            return parseNextPortable;
    }
}

std::size_t parseStatsLine(std::string_view line, StatsRecord& record) {
    static const WholeLineParser kChosen = wholeLineParser(chosenCommaScan());
    return kChosen(line, record);
}

std::size_t parseStatsLine(std::string_view line, StatsRecord& record, CommaScan scan) {
    return wholeLineParser(scan)(line, record);
}

}  // namespace statsstats
