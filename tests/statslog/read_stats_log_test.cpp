#include "statslog/read_stats_log.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/log_builder.hpp"
#include "support/naive_reader.hpp"
#include "support/reader_feed.hpp"

namespace statsstats {
namespace {

using testing::dataLine;
using testing::headerLine;

struct ReadResult {
    std::vector<std::string> filenames;
    std::vector<float> means;
    std::vector<std::string> warnings;  // "line:columns"
};

// Feeds `log` to the reader in blocks of `blockSize` bytes, as a file read would.
ReadResult readInBlocks(const std::string& log, std::size_t blockSize) {
    ReadResult result;
    StatsRecordList records;
    StatsLogReader reader(records, [&](const ShortLine& s) {
        result.warnings.push_back(testing::shortLineText(s.lineNumber, s.columns));
    });
    EXPECT_TRUE(testing::feedInBlocks(reader, log, blockSize));
    for (std::size_t i = 0; i < records.size(); ++i) {
        result.filenames.emplace_back(records[i].filename());
        result.means.push_back(records[i].mean);
    }
    return result;
}

std::string line(const char* file, const char* mean) {
    return dataLine({{"filename", file}, {"mean", mean}});
}

std::string withoutLastLineFeed(std::string text) {
    text.pop_back();
    return text;
}

std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

TEST(StatsLogReader, ReadsEveryDataLineWhateverTheBlockSizeAndLineEnds) {
    const std::string log = headerLine() + line("a", "1") + line("b", "2") + line("c", "3");
    const struct {
        const char* what;
        std::string log;
    } variants[] = {
        {"LF", log},
        {"CRLF", withCrlf(log)},
        {"no final line feed", withoutLastLineFeed(log)},
        {"CRLF, no final line feed", withoutLastLineFeed(withCrlf(log))},
        {"trailing blank lines", log + "\n\r\n\n"},
    };
    for (const auto& v : variants) {
        for (std::size_t block :
             {std::size_t{1}, std::size_t{7}, std::size_t{1000}, v.log.size()}) {
            const ReadResult r = readInBlocks(v.log, block);
            EXPECT_EQ(r.filenames, (std::vector<std::string>{"a", "b", "c"}))
                << v.what << ", blocks of " << block;
            EXPECT_EQ(r.means, (std::vector<float>{1, 2, 3})) << v.what << ", blocks of " << block;
            EXPECT_TRUE(r.warnings.empty()) << v.what;
        }
    }
}

TEST(StatsLogReader, SkipsAShortLineWithoutSwallowingTheNextOne) {
    const std::string log = headerLine() + line("a", "1") + "a.dat,16,4\n" + line("b", "2") + "\n" +
                            "\r\n" + "   \n" + line("c", "3") + "cut,short";
    const ReadResult r = readInBlocks(log, 64);
    EXPECT_EQ(r.filenames, (std::vector<std::string>{"a", "b", "c"}));
    // Blank lines (lines 5 and 6) pass silently; a line of blanks does not.
    EXPECT_EQ(r.warnings, (std::vector<std::string>{"3:3", "7:1", "9:2"}));
}

// The header is skipped whatever it holds, and every data line after it is kept, in log order.
TEST(StatsLogReader, TakesEveryDataLineAfterTheHeader) {
    const struct {
        const char* what;
        std::string log;
        std::vector<std::string> filenames;
    } cases[] = {
        {"nothing", "", {}},
        {"a header cut short", "filename,channelcount", {}},
        {"a header alone", headerLine(), {}},
        {"a header and a blank line", headerLine() + "\n", {}},
        {"a header of anything", "a,b,c,,,\x01\xff\r\n" + line("a", "1"), {"a"}},
        {"identical lines",
         headerLine() + line("z", "1") + line("z", "1") + line("a", "5"),
         {"z", "z", "a"}},
    };
    for (const auto& c : cases) {
        for (const std::size_t block : {std::size_t{3}, std::size_t{5}, std::size_t{100}}) {
            const ReadResult r = readInBlocks(c.log, block);
            EXPECT_EQ(r.filenames, c.filenames) << c.what << ", blocks of " << block;
            EXPECT_TRUE(r.warnings.empty()) << c.what << ", blocks of " << block;
        }
    }
}

// The header is never looked at, so however long it is, even longer than any line the reader
// takes, it is dropped as it arrives: the room for the next bytes never grows.
TEST(StatsLogReader, DropsTheHeaderAsItArrives) {
    const struct {
        const char* what;
        std::size_t headerBytes;
    } cases[] = {
        {"ten blocks", 10 * StatsLogReader::kBlockBytes},
        {"longer than any line", StatsLogReader::kMaxLineBytes + 1},
    };
    for (const auto& c : cases) {
        StatsRecordList records;
        StatsLogReader reader(records, nullptr);
        const std::size_t initialRoom = reader.space().size();
        for (std::size_t header = 0; header < c.headerBytes;) {
            const std::span<char> space = reader.space();
            ASSERT_EQ(space.size(), initialRoom) << c.what << ", after " << header << " bytes";
            std::memset(space.data(), 'h', space.size());
            reader.commit(space.size());
            header += space.size();
        }
        const std::string rest = "\n" + line("a", "1") + line("b", "2");
        std::memcpy(reader.space().data(), rest.data(), rest.size());
        reader.commit(rest.size());
        reader.finish();
        ASSERT_EQ(records.size(), 2u) << c.what;
        EXPECT_EQ(records[1].filename(), "b") << c.what;
    }
}

// A log saved as UTF-16 has a zero byte after every character: nothing of it is read, whatever
// blocks it comes in, and the reader says why: its mark, or else a NUL byte in its header. A
// UTF-8 mark is harmless, and so is a NUL byte after the header.
TEST(StatsLogReader, ReadsNothingOfAUtf16Log) {
    const std::string log = headerLine() + line("a", "1") + line("b", "2");
    std::string utf16le = "\xFF\xFE";
    std::string utf16be = "\xFE\xFF";
    for (const char c : log) {
        utf16le += std::string{c, '\0'};
        utf16be += std::string{'\0', c};
    }
    const struct {
        const char* what;
        std::string bytes;
        bool utf16;
        bool headerHoldsNul;
        std::size_t records;
    } cases[] = {
        {"little-endian", utf16le, true, true, 0},
        {"big-endian", utf16be, true, true, 0},
        {"little-endian without a mark", utf16le.substr(2), false, true, 0},
        {"big-endian without a mark", utf16be.substr(2), false, true, 0},
        {"a NUL byte at the end of a header without a line feed", std::string("a,b\0", 4), false,
         true, 0},
        {"UTF-8 mark", "\xEF\xBB\xBF" + log, false, false, 2},
        {"a lone FF", "\xFF" + log, false, false, 2},
        {"a NUL byte in a data line",
         headerLine() + dataLine({{"filename", std::string("a\0b", 3)}}) + line("b", "2"), false,
         false, 2},
    };
    for (const auto& c : cases) {
        for (const std::size_t block : {std::size_t{1}, std::size_t{4096}}) {
            StatsRecordList records;
            std::size_t shortLines = 0;
            StatsLogReader reader(records, [&](const ShortLine&) { ++shortLines; });
            ASSERT_TRUE(testing::feedInBlocks(reader, c.bytes, block));
            EXPECT_EQ(reader.startsWithUtf16Mark(), c.utf16) << c.what;
            EXPECT_EQ(reader.headerHoldsNul(), c.headerHoldsNul) << c.what;
            EXPECT_EQ(records.size(), c.records) << c.what;
            EXPECT_EQ(shortLines, 0u) << c.what;
        }
    }
}

// A line as long as the reader takes, with its line feed, is read; one byte more is refused.
TEST(StatsLogReader, TakesLinesUpToItsLimitAndNoLonger) {
    constexpr std::size_t kLimit = 64;
    for (const std::size_t length : {kLimit, kLimit + 1}) {
        StatsRecordList records;
        std::vector<std::size_t> shortLines;
        StatsLogReader reader(
            records, [&](const ShortLine& s) { shortLines.push_back(s.lineNumber); }, 8, kLimit);
        const std::string log = "header\n" + std::string(length - 1, ',') + "x\n";
        EXPECT_EQ(testing::feedInBlocks(reader, log, 5), length == kLimit) << length;
        EXPECT_EQ(shortLines,
                  length == kLimit ? std::vector<std::size_t>{2} : std::vector<std::size_t>{})
            << length;
    }
}

TEST(StatsLogReader, ReadsLinesLongerThanItsBuffer) {
    const std::string longName(3 << 20, 'x');
    const ReadResult r = readInBlocks(headerLine() + line(longName.c_str(), "7") + line("b", "8"),
                                      std::size_t{1} << 20);
    ASSERT_EQ(r.filenames.size(), 2u);
    EXPECT_EQ(r.filenames[0], longName);
    EXPECT_EQ(r.means, (std::vector<float>{7, 8}));
}

// Logs of every kind the tests keep, and one of lines of every kind, read in blocks of several
// sizes with every comma scan, against the naive reading of the same bytes: the same records,
// field for field, and the same short lines.
TEST(StatsLogReader, AgreesWithTheNaiveReading) {
    const std::string root = STATSSTATS_SOURCE_DIR;
    std::vector<std::string> logs = {testing::readFile(root + "/examples/statslog.csv"),
                                     testing::readFile(root + "/tests/fixtures/summary_log.csv")};
    for (const auto& entry : std::filesystem::directory_iterator(root + "/tests/fixtures/fuzz")) {
        logs.push_back(testing::readFile(entry.path()));
    }
    std::mt19937_64 random(1227);
    std::string mixed = headerLine();
    for (int i = 0; i < 400; ++i) mixed += testing::randomLine(random) + "\n";
    logs.push_back(mixed);
    for (const std::string& log : logs) {
        const testing::NaiveLog naive = testing::naiveReadLog(log);
        for (const CommaScan scan : {CommaScan::portable, CommaScan::sse2, CommaScan::avx2}) {
            if (!runsCommaScan(scan)) continue;
            for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
                StatsRecordList records;
                std::vector<std::string> shortLines;
                StatsLogReader reader(
                    records,
                    [&](const ShortLine& s) {
                        shortLines.push_back(testing::shortLineText(s.lineNumber, s.columns));
                    },
                    64);
                reader.useCommaScan(scan);
                ASSERT_TRUE(testing::feedInBlocks(reader, log, block));
                EXPECT_EQ(testing::readingDifference(records, shortLines, naive), "")
                    << "scan " << static_cast<int>(scan) << ", blocks of " << block;
            }
        }
    }
}

}  // namespace
}  // namespace statsstats
