#include "statslog/parse_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "statslog/column_plan.hpp"
#include "support/log_builder.hpp"
#include "support/naive_reader.hpp"

namespace statsstats {
namespace {

// A line whose column n holds "n.75": an int column reads n, a real one n.75, a text "n.75".
std::string numberedLine(int columns = kColumnCount) {
    std::string line;
    for (int n = 1; n <= columns; ++n) line += std::to_string(n) + ".75,";
    line.pop_back();
    return line;
}

// Where each field comes from, written out as the log's documentation numbers the columns.
TEST(ParseStatsLine, PutsEachColumnIntoItsField) {
    StatsRecord r;
    ASSERT_EQ(parseStatsLine(numberedLine(), r), 196u);
    EXPECT_EQ(r.filename(), "1.75");
    EXPECT_EQ(r.channelcount, 2);
    EXPECT_EQ(r.scanrate, 4.75f);
    EXPECT_EQ(r.channel, 13);
    EXPECT_EQ(r.cal, 14.75f);
    EXPECT_EQ(r.scalefactor, 15.75f);
    EXPECT_EQ(r.offset, 16.75f);
    EXPECT_EQ(r.channelname(), "17.75");
    EXPECT_EQ(r.mean, 18.75f);
    EXPECT_EQ(r.max, 19.75f);
    EXPECT_EQ(r.min, 20.75f);
    EXPECT_EQ(r.variance, 21.75f);
    EXPECT_EQ(r.skew, 22.75f);
    EXPECT_EQ(r.kurtosis, 23.75f);
    EXPECT_EQ(r.damage, 38.75f);
    EXPECT_EQ(r.psdpeakfreq, 171.75f);
    EXPECT_EQ(r.zerovarianceflag, 186);
    EXPECT_EQ(r.emptyscaleflag, 187);
    EXPECT_EQ(r.yellowlineflag, 188);
    EXPECT_EQ(r.redlineflag, 189);
    EXPECT_EQ(r.fullscaleflag, 190);
    EXPECT_EQ(r.hplpvarianceflag, 191);
    EXPECT_EQ(r.hplpmaxflag, 192);
    EXPECT_EQ(r.psd99pctfreq, 193.75f);
}

TEST(ParseStatsLine, SetsEveryNumberOfASlotLeftUnset) {
    // The record list hands out slots whose numbers are unset (here: 0x7F bytes); a field the
    // parser forgot would keep them.
    StatsRecord slot{ToBeFilled{}};
    std::memset(static_cast<StatsNumbers*>(&slot), 0x7F, sizeof(StatsNumbers));
    StatsRecord zeroed;
    ASSERT_EQ(parseStatsLine(numberedLine(), slot), 196u);
    ASSERT_EQ(parseStatsLine(numberedLine(), zeroed), 196u);
    EXPECT_EQ(std::memcmp(static_cast<const StatsNumbers*>(&slot),
                          static_cast<const StatsNumbers*>(&zeroed), sizeof(StatsNumbers)),
              0);
}

TEST(ParseStatsLine, KeepsTextsExactlyAndReadsEmptyColumnsAsZero) {
    StatsRecord r;
    parseStatsLine(
        testing::dataLine(
            {{"filename", " \"run 1.dat\" "}, {"channelname", ""}, {"mean", ""}, {"channel", ""}}),
        r);
    EXPECT_EQ(r.filename(), " \"run 1.dat\" ");
    EXPECT_EQ(r.channelname(), "");
    EXPECT_EQ(r.mean, 0.0f);
    EXPECT_EQ(r.channel, 0);
}

// Texts that fit inside the record and texts that need their own storage, replacing each
// other in one record and surviving a copy.
TEST(ParseStatsLine, KeepsShortAndLongTextsAndCopiesThem) {
    const std::string longName(5000, 'n');
    const struct {
        const char* what;
        std::string filename;
        std::string channelname;
    } cases[] = {
        {"short", "run0421_0007.dat", "Strain 12"},
        {"long", "run.dat", longName},
        {"empty", "", ""},
        {"short again", "b.dat", "Volts 3"},
    };
    StatsRecord r;
    for (const auto& c : cases) {
        ASSERT_EQ(
            parseStatsLine(
                testing::dataLine({{"filename", c.filename}, {"channelname", c.channelname}}), r),
            196u);
        StatsRecord copy = r;
        StatsRecord assigned;
        assigned = r;
        for (const StatsRecord* record : {&r, &copy, &assigned}) {
            EXPECT_EQ(record->filename(), c.filename) << c.what;
            EXPECT_EQ(record->channelname(), c.channelname) << c.what;
        }
    }
}

TEST(ParseStatsLine, ShortLineLeavesTheRecordUntouched) {
    StatsRecord r;
    parseStatsLine(numberedLine(), r);
    const std::string before(r.filename());

    EXPECT_EQ(parseStatsLine("a.dat,16,4", r), 3u);
    EXPECT_EQ(parseStatsLine("", r), 1u);
    EXPECT_EQ(parseStatsLine(",", r), 2u);
    EXPECT_EQ(parseStatsLine(numberedLine(195), r), 195u);
    EXPECT_EQ(r.filename(), before);
    EXPECT_EQ(r.mean, 18.75f);
    EXPECT_EQ(r.psd99pctfreq, 193.75f);
}

TEST(ParseStatsLine, ExtraColumnsAndCarriageReturnChangeNothing) {
    StatsRecord plain;
    parseStatsLine(numberedLine(), plain);
    const struct {
        const char* what;
        std::string line;
    } variants[] = {
        {"200 columns", numberedLine() + ",197,198,199,200"},
        {"carriage return", numberedLine() + "\r"},
        {"commas in the last column", numberedLine() + ",,,"},
    };
    for (const auto& v : variants) {
        StatsRecord r;
        ASSERT_EQ(parseStatsLine(v.line, r), 196u) << v.what;
        EXPECT_EQ(testing::recordDifference(r, plain), "") << v.what;
    }
}

// Random lines, set against the naive reading that splits at every comma and converts each
// kept column on its own: columns of every width (so that the kept ones, and the commas that
// end them, fall anywhere in the 64-byte blocks of the comma scan), numbers of every shape side
// by side (some read by a quick shape, some the careful way), empty columns, and lines of 190 to
// 200 columns. Every comma scan this processor runs is tried.
TEST(ParseStatsLine, AgreesWithSplittingAtEveryComma) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 3000; ++i) {
        const std::size_t columns = 190 + random() % 11;
        const std::string line = testing::randomDataLine(random, columns);

        const std::optional<StatsRecord> naive = testing::naiveRecord(line);
        for (const CommaScan scan : {CommaScan::portable, CommaScan::sse2, CommaScan::avx2}) {
            if (!runsCommaScan(scan)) continue;
            StatsRecord fast{ToBeFilled{}};
            std::memset(static_cast<StatsNumbers*>(&fast), 0x7F, sizeof(StatsNumbers));
            const std::size_t found = parseStatsLine(line, fast, scan);
            ASSERT_EQ(found, std::min<std::size_t>(columns, 196)) << line;
            ASSERT_EQ(naive.has_value(), found == 196) << line;
            if (naive) {
                ASSERT_EQ(testing::recordDifference(fast, *naive), "")
                    << "scan " << static_cast<int>(scan) << ": " << line;
            }
        }
    }
}

// Lines found in bytes that run on, as the reader hands them over: every scan finds each line's
// end and columns as splitting at line feeds and commas does, and the record of each whole line;
// where the bytes end before the line feed, the line is unfinished and the record left alone.
// Each call gets its bytes in an allocation of their own, so that a read past them shows under
// the address sanitizer.
TEST(LineParser, FindsEachLineAndItsColumnsInBytesThatRunOn) {
    std::mt19937_64 random(27);
    std::string bytes;
    for (int i = 0; i < 1500; ++i) bytes += testing::randomLine(random) + "\n";
    bytes += testing::randomLine(random);  // and a last one without its line feed
    for (const CommaScan scan : {CommaScan::portable, CommaScan::sse2, CommaScan::avx2}) {
        if (!runsCommaScan(scan)) continue;
        const LineParser parse = lineParser(scan);
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t lineFeed = bytes.find('\n', at);
            const std::string_view line = std::string_view(bytes).substr(
                at, lineFeed == std::string::npos ? std::string::npos : lineFeed - at);
            // Often the bytes end inside the line, or just at or after its line feed.
            const std::size_t end =
                std::min(bytes.size(), at + random() % (line.size() + 3) + random() % 2 * 4096);
            const auto given = std::make_unique_for_overwrite<char[]>(end - at);
            std::memcpy(given.get(), bytes.data() + at, end - at);
            StatsRecord record{ToBeFilled{}};
            std::memset(static_cast<StatsNumbers*>(&record), 0x7F, sizeof(StatsNumbers));
            const StatsRecord untouched = record;
            const NextLine next = parse(given.get(), given.get() + (end - at), record);
            const std::string what = "scan " + std::to_string(static_cast<int>(scan)) +
                                     ", line at " + std::to_string(at) + ": " + std::string(line);
            if (lineFeed == std::string::npos || lineFeed >= end) {
                ASSERT_EQ(next.length, kUnfinishedLine) << what;
                ASSERT_EQ(testing::recordDifference(record, untouched), "") << what;
                if (end == bytes.size()) break;
                continue;  // tried again with other bytes
            }
            ASSERT_EQ(next.length, line.size()) << what;
            testing::LineColumns columns;
            testing::splitColumns(line, columns);
            ASSERT_EQ(next.columns, columns.count) << what;
            if (const std::optional<StatsRecord> naive = testing::naiveRecord(columns)) {
                ASSERT_EQ(testing::recordDifference(record, *naive), "") << what;
            } else {
                ASSERT_EQ(testing::recordDifference(record, untouched), "") << what;
            }
            at = lineFeed + 1;
        }
    }
}

// The comma plan tells the scan which commas it may pass over. A small table of its own shows
// each reason a comma is needed: a kept column starts after it (a run of integer columns only
// its first), a kept text ends at it, or it is the last, after which column 196 takes the rest.
TEST(ColumnPlan, NeedsTheCommasBeforeKeptColumnsAfterKeptTextsAndTheLast) {
    const std::array<KeptColumn, 6> columns = {{
        {1, ColumnKind::integer, "first", &StatsNumbers::channelcount},
        {5, ColumnKind::text, "text", TextField::filename},  // column 6 is not kept
        {9, ColumnKind::real, "real", &StatsNumbers::mean},  // column 10 is not kept
        {11, ColumnKind::integer, "run", &StatsNumbers::zerovarianceflag},
        {12, ColumnKind::integer, "run", &StatsNumbers::emptyscaleflag},
        {13, ColumnKind::integer, "run", &StatsNumbers::yellowlineflag},
    }};
    EXPECT_EQ(integerRunLength(columns, 0), 1u);
    EXPECT_EQ(integerRunLength(columns, 3), 3u);
    EXPECT_TRUE(continuesIntegerRun(columns, 5));
    const CommaPlan plan = planCommas(columns);
    // Commas 0 to 3 lead to comma 3, which starts column 5; comma 4 ends the text; comma 7
    // starts column 9; comma 9 starts the run; then only the last, 194.
    const struct {
        std::size_t comma;
        std::uint16_t next;
    } nexts[] = {{0, 3}, {3, 3}, {4, 4}, {5, 7}, {8, 9}, {10, 194}, {11, 194}, {194, 194}};
    for (const auto& n : nexts) EXPECT_EQ(plan.next[n.comma], n.next) << "comma " << n.comma;
    // Below each count of commas, the last needed one.
    const struct {
        std::size_t count;
        std::uint16_t last;
    } lasts[] = {{0, kNoComma}, {3, kNoComma}, {4, 3}, {5, 4}, {10, 9}, {194, 9}, {195, 194}};
    for (const auto& l : lasts) EXPECT_EQ(plan.lastBelow[l.count], l.last) << "count " << l.count;
}

}  // namespace
}  // namespace statsstats
