#include "summary/summary_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "grouping/scan_rate_index.hpp"
#include "statslog/read_stats_log.hpp"
#include "summary/flag_summary.hpp"
#include "summary/rescan_reference.hpp"
#include "support/error_of.hpp"
#include "support/files.hpp"
#include "support/log_builder.hpp"
#include "support/reader_feed.hpp"
#include "support/summary_text.hpp"

namespace statsstats {
namespace {

using testing::dataLine;
using testing::readFile;
using testing::recordsOf;

std::string tableOf(std::string_view logPath, const StatsRecordList& records) {
    return testing::summaryText(logPath, records,
                                buildScanRateIndex(records, testing::kAnyHashKey));
}

// A small log with two scan rates (one spelled two ways), a row without records, a row with
// one record, ties of extremes, a renamed channel, flags of -1, 0, 1 and 2, a record in no
// row, a short line, CRLF line ends and a "d" exponent. Its expected table is made by
// tools/reference_stats.py, outside the tool (make reference; a test checks that it still is).
TEST(SummaryTable, MatchesTheFixtureByteForByte) {
    const std::string dir = STATSSTATS_SOURCE_DIR "/tests/fixtures/";
    StatsRecordList records;
    StatsLogReader reader(records, nullptr);
    ASSERT_TRUE(testing::feedInBlocks(reader, readFile(dir + "summary_log.csv"), 4096));
    const std::string table = tableOf("logs/site 1,run.csv", records);
    EXPECT_EQ(table, readFile(dir + "summary_table.csv"));
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 6);
    EXPECT_EQ(countRecordsInNoRow(records, buildScanRateIndex(records, testing::kAnyHashKey)), 1u);
}

TEST(SummaryTable, HeaderHas145NamesAndEachRow145Values) {
    const StatsRecordList records = recordsOf({dataLine({{"channelcount", "2"}})});
    const std::string table = tableOf("log.csv", records);
    const auto header = table.substr(0, table.find('\n'));
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 144);
    EXPECT_TRUE(
        header.starts_with("intputfile,numfiles,scanrate,channel,channelname,meanofmeans,"));
    EXPECT_TRUE(
        header.ends_with(",lasthplpmaxflagfile,meanofpsd99pctfreqs,maxofpsd99pctfreqs,"
                         "maxpsd99pctfreqfilename,minofpsd99pctfreqs,minpsd99pctfreqfilename,"
                         "varianceofpsd99pctfreqs,skewofpsd99pctfreqs,kurtosisofpsd99pctfreqs,"
                         "lryintofpsd99pctfreqs,lrbetaofpsd99pctfreqs,"
                         "lrcorrelationofpsd99pctfreqs"));
    EXPECT_NE(header.find(",lrcorrelationofdamage,sumofflags,"), std::string::npos);
    EXPECT_NE(header.find(",minkurtosisfilename,varianceofkurtosi,"), std::string::npos);
    std::istringstream lines(table);
    int rows = -1;
    for (std::string line; std::getline(lines, line); ++rows) {
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 144) << line;
    }
    EXPECT_EQ(rows, 2);
}

TEST(FlagSummary, SumsWrapAndNameTheLatestFileWithAFlagOfOne) {
    const struct {
        const char* what;
        StatsRecordList records;
        std::string expected;
    } cases[] = {
        {"no record", recordsOf({}), "0,none,none,none,none,none,none,none,"},
        {"minus one", recordsOf({dataLine({{"filename", "a"}, {"emptyscaleflag", "-1"}})}),
         "4294967295,none,none,none,none,none,none,none,"},
        {"two counts, is not named",
         recordsOf({dataLine({{"filename", "a"}, {"yellowlineflag", "2"}})}),
         "2,none,none,none,none,none,none,none,"},
        {"latest of several",
         recordsOf(
             {dataLine({{"filename", "a"}, {"zerovarianceflag", "1"}, {"emptyscaleflag", "1"}}),
              dataLine({{"filename", "b"}, {"redlineflag", "1"}, {"zerovarianceflag", "1"}}),
              dataLine({{"filename", "c"}, {"zerovarianceflag", "0"}})}),
         "4,b,a,none,b,none,none,none,"},
        {"every flag",
         recordsOf({dataLine({{"filename", "x\ry"},
                              {"zerovarianceflag", "1"},
                              {"emptyscaleflag", "1"},
                              {"yellowlineflag", "1"},
                              {"redlineflag", "1"},
                              {"fullscaleflag", "1"},
                              {"hplpvarianceflag", "1"},
                              {"hplpmaxflag", "1"}})}),
         "7,\"x\ry\",\"x\ry\",\"x\ry\",\"x\ry\",\"x\ry\",\"x\ry\",\"x\ry\","},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> group;
        std::array<std::vector<std::int32_t>, kAlarmFlags.size()> flagLists;
        for (std::uint32_t i = 0; i < c.records.size(); ++i) {
            group.push_back(i);
            for (std::size_t f = 0; f < kAlarmFlags.size(); ++f) {
                flagLists[f].push_back(c.records[i].*kAlarmFlags[f].field);
            }
        }
        RowFlags flags;
        for (std::size_t f = 0; f < kAlarmFlags.size(); ++f) flags[f] = flagLists[f];
        std::string out;
        writeFlagSummary(out, group, flags, c.records);
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

// Channel counts that ask for a table out of all proportion to the log are refused before
// anything is written: one rate's count, or all rates' together.
TEST(SummaryTable, RefusesACorruptLogBeforeWritingAnything) {
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::string error;
    } cases[] = {
        {"a count too large",
         {dataLine({{"channelcount", "2147483647"}, {"scanrate", "51200"}})},
         "'log.csv': scan rate 51200 has a channel count of 2147483647, more than 1000000: the "
         "log looks corrupt; no table written"},
        {"twenty rates of 999,999 channels in forty lines",
         [&] {
             std::vector<std::string> lines;
             for (int rate = 1; rate <= 20; ++rate) {
                 for (int i = 0; i < 2; ++i) {
                     lines.push_back(dataLine(
                         {{"scanrate", std::to_string(rate)}, {"channelcount", "999999"}}));
                 }
             }
             return lines;
         }(),
         "'log.csv' asks for a table of 19999980 rows, more than 1000000 plus its 40 records: "
         "scan rates 1 (999999 channels), 2 (999999 channels), 3 (999999 channels) and 17 "
         "more; the log looks corrupt; no table written"},
        {"one row more than the limit",
         {dataLine({{"scanrate", "1"}, {"channelcount", "500001"}}),
          dataLine({{"scanrate", "2"}, {"channelcount", "500002"}})},
         "'log.csv' asks for a table of 1000003 rows, more than 1000000 plus its 2 records: "
         "scan rates 2 (500002 channels), 1 (500001 channels); the log looks corrupt; no table "
         "written"},
    };
    for (const auto& c : cases) {
        StatsRecordList records;
        for (const std::string& line : c.lines) testing::appendRecord(records, line);
        const ScanRateIndex index = buildScanRateIndex(records, testing::kAnyHashKey);
        EXPECT_EQ(testing::errorOf([&] { checkTableSize("log.csv", records.size(), index); }),
                  c.error)
            << c.what;
        // Nor can the rows be made of it.
        EXPECT_EQ(testing::errorOf([&] { SummaryRows("log.csv", records, index); }), c.error)
            << c.what;
    }
}

TEST(SummaryTable, NegativeChannelCountGivesNoRows) {
    const StatsRecordList records = recordsOf({dataLine({{"channelcount", "-3"}})});
    const std::string table = tableOf("log.csv", records);
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1);
    EXPECT_EQ(countRecordsInNoRow(records, buildScanRateIndex(records, testing::kAnyHashKey)), 1u);
}

// Random lines with few distinct values (so that extremes tie and lists are all equal), rates
// that compare equal in different spellings, channel numbers out of range, and any flags.
std::string randomLine(std::mt19937_64& random) {
    auto pick = [&](std::initializer_list<const char*> options) {
        return std::string(*(options.begin() + random() % options.size()));
    };
    testing::Fields fields = {
        {"filename", pick({"a.dat", "b.dat", "c.dat", "d\r.dat"})},
        {"channelcount", pick({"3", "3", "2", "0", "-1"})},
        {"scanrate", pick({"51200", "51200.0", "2048", "0", "-0"})},
        {"channel", pick({"0", "1", "2", "2", "-1", "4"})},
        {"channelname", pick({"Strain 1", "Strain one", ""})},
    };
    for (const char* quantity :
         {"mean", "max", "min", "variance", "skew", "kurtosis", "cal", "psdpeakfreq", "scalefactor",
          "offset", "damage", "psd99pctfreq"}) {
        fields.emplace_back(quantity, pick({"0", "-0", "1", "1", "2.5", "-3e-5", "1e30", "0.1"}));
    }
    for (const char* flag : {"zerovarianceflag", "emptyscaleflag", "yellowlineflag", "redlineflag",
                             "fullscaleflag", "hplpvarianceflag", "hplpmaxflag"}) {
        fields.emplace_back(flag, pick({"0", "0", "0", "1", "2", "-1"}));
    }
    return dataLine(fields);
}

// A log of up to 59 such lines.
StatsRecordList randomRecords(std::mt19937_64& random) {
    StatsRecordList records;
    const std::size_t count = random() % 60;
    for (std::size_t i = 0; i < count; ++i) testing::appendRecord(records, randomLine(random));
    return records;
}

TEST(SummaryTable, GroupedBuilderAgreesWithRescanningEveryRecord) {
    std::mt19937_64 random(5);
    for (int log = 0; log < 300; ++log) {
        const StatsRecordList records = randomRecords(random);
        const std::string grouped = tableOf("run,1.csv", records);
        const std::string expected = testing::rescanSummaryRows("run,1.csv", records);
        ASSERT_EQ(grouped.substr(grouped.find('\n') + 1), expected) << "log " << log;
    }
}

}  // namespace
}  // namespace statsstats
