#include "driver/parallel_read.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "support/log_builder.hpp"
#include "support/naive_reader.hpp"
#include "support/temp_run.hpp"

namespace statsstats {
namespace {

using testing::dataLine;
using testing::headerLine;

// What ShortLineWarnings writes, captured.
class CapturedWarnings {
  public:
    CapturedWarnings() : file_(std::tmpfile()), stream_(file_), warnings_(&stream_, "log.csv") {}
    ~CapturedWarnings() { std::fclose(file_); }
    ShortLineWarnings& warnings() { return warnings_; }
    std::string text() {
        warnings_.finish();
        std::string text(static_cast<std::size_t>(std::ftell(file_)), '\0');
        std::rewind(file_);
        text.resize(std::fread(text.data(), 1, text.size(), file_));
        return text;
    }

  private:
    std::FILE* file_;
    platform::ConsoleStream stream_;
    ShortLineWarnings warnings_;
};

// A log of every kind of line: data lines, short ones, blank ones and lone carriage returns, in
// runs, so that any cut falls among all of them.
std::string mixedLog(std::mt19937& random, std::size_t lines, bool lastLineFeed) {
    std::string log = headerLine();
    for (std::size_t i = 0; i < lines; ++i) {
        switch (random() % 6) {
            case 0:
                log += "short,line\n";
                break;
            case 1:
                log += random() % 2 == 0 ? "\n" : "\r\n";
                break;
            default:
                log += dataLine({{"filename", "f" + std::to_string(i) + ".dat"},
                                 {"mean", std::to_string(random() % 1000) + ".25"}});
        }
    }
    if (!lastLineFeed && log.back() == '\n') log.pop_back();
    return log;
}

// A log in memory, read from any place as a file is. It shrinks to `shrinkTo` bytes once a read
// reaches `shrinkAt`, as a log that is rotated while it is read; or it shows only its first
// `shownAtOpen` bytes until the first read has been served, as a log still being written.
class LogInMemory {
  public:
    explicit LogInMemory(std::string bytes, std::uint64_t shrinkAt = UINT64_MAX,
                         std::size_t shrinkTo = 0)
        : bytes_(std::move(bytes)), shrinkAt_(shrinkAt), shrinkTo_(shrinkTo) {}

    static LogInMemory growing(std::string bytes, std::size_t shownAtOpen) {
        LogInMemory log(std::move(bytes));
        log.shown_ = shownAtOpen;
        return log;
    }

    PlacedBytes placed() {
        return {shown_, [this](std::uint64_t offset, std::span<char> into) {
                    if (offset >= shrinkAt_) shrunk_ = true;
                    const std::size_t size =
                        shrunk_ ? shrinkTo_ : (reads_++ == 0 ? shown_ : bytes_.size());
                    if (offset >= size) return std::size_t{0};
                    const std::size_t count =
                        std::min<std::size_t>(into.size(), size - static_cast<std::size_t>(offset));
                    std::memcpy(into.data(), bytes_.data() + offset, count);
                    return count;
                }};
    }

  private:
    LogInMemory(LogInMemory&& other) noexcept
        : bytes_(std::move(other.bytes_)),
          shrinkAt_(other.shrinkAt_),
          shrinkTo_(other.shrinkTo_),
          shown_(other.shown_) {}

    std::string bytes_;
    std::uint64_t shrinkAt_;
    std::size_t shrinkTo_;
    std::size_t shown_ = bytes_.size();
    std::atomic<bool> shrunk_{false};
    std::atomic<std::size_t> reads_{0};
};

class ParallelRead : public ::testing::Test {
  protected:
    // Reads `bytes` in `parts` parts, however small, and checks the records against the naive
    // reading and the warnings against those of reading the lines one after another.
    void expectAsOneReader(const std::string& bytes, std::size_t parts, const std::string& what) {
        LogInMemory log(bytes);
        CapturedWarnings inParts;
        const std::optional<StatsRecordList> records =
            readInParts(log.placed(), parts, inParts.warnings(), 1);
        // A part begins only after a line feed: without one after the first part's place, there
        // is only one part, and one reader reads the log.
        const bool cut = bytes.find('\n', bytes.size() / parts) != std::string::npos;
        ASSERT_EQ(records.has_value(), cut) << what;
        if (!records) return;

        const testing::NaiveLog naive = testing::naiveReadLog(bytes);
        EXPECT_EQ(testing::readingDifference(*records, naive.shortLines, naive), "") << what;
        CapturedWarnings oneByOne;
        for (const std::string& line : naive.shortLines) {
            const std::size_t colon = line.find(':');
            oneByOne.warnings()(
                ShortLine{std::stoull(line.substr(0, colon)), std::stoull(line.substr(colon + 1))});
        }
        EXPECT_EQ(inParts.text(), oneByOne.text()) << what;
    }
};

TEST_F(ParallelRead, GivesTheRecordsAndWarningsOfOneReader) {
    std::mt19937 random(20261212);
    for (int trial = 0; trial < 40; ++trial) {
        const std::size_t lines = random() % 60;
        const std::string log = mixedLog(random, lines, trial % 3 != 0);
        const std::size_t parts = 2 + random() % 7;
        expectAsOneReader(log, parts,
                          "trial " + std::to_string(trial) + ": " + std::to_string(lines) +
                              " lines in " + std::to_string(parts) + " parts");
    }
}

TEST_F(ParallelRead, LogsOfOddShapes) {
    const std::string full = dataLine({{"filename", "a"}});
    const struct {
        const char* what;
        std::string log;
    } cases[] = {
        {"a header alone", headerLine()},
        {"a header without a line feed", headerLine().substr(0, 50)},
        {"one data line", headerLine() + full},
        {"a header longer than every part", std::string(5000, 'h') + "\n" + full + full},
        {"many short lines, more than are shown", headerLine() + std::string(100, '\n') +
                                                      std::string(500, ',') + "\n" +
                                                      std::string(40 * 3, 'x') + "\n" + full},
        {"a last line without a line feed", headerLine() + full + full.substr(0, full.size() - 1)},
        // Only the log's own header is refused for a NUL: a part may start anywhere.
        {"NUL bytes in data lines", headerLine() +
                                        dataLine({{"filename", std::string("a\0b", 3)}}) +
                                        dataLine({{"filename", std::string("\0c", 2)}}) + full},
    };
    for (const auto& c : cases) {
        for (const std::size_t parts : {2, 3, 16}) {
            expectAsOneReader(c.log, parts, std::string(c.what) + ", " + std::to_string(parts));
        }
    }
}

// Where a part fails, or the log shrinks under the parts so that they no longer join into one
// log, nothing is reported: one reader reads the log again, as it always has. A log cut to its
// header may instead come out as what is left of it, a header alone: no records.
TEST_F(ParallelRead, LeavesALogItCannotReadToOneReader) {
    const std::string lines = dataLine({}) + "short\n" + dataLine({}) + dataLine({});
    const struct {
        const char* what;
        std::string log;
        std::uint64_t shrinkAt;
        std::size_t shrinkTo;
    } cases[] = {
        {"UTF-16", "\xFF\xFE" + headerLine() + lines, UINT64_MAX, 0},
        {"cut short once read past its middle", headerLine() + lines + lines, 0, 0},
        {"cut to its header", headerLine() + lines + lines, 0, headerLine().size()},
    };
    for (const auto& c : cases) {
        for (const std::size_t parts : {2, 3}) {
            LogInMemory log(c.log, c.shrinkAt == 0 ? c.log.size() / 2 : c.shrinkAt, c.shrinkTo);
            CapturedWarnings warnings;
            const std::optional<StatsRecordList> records =
                readInParts(log.placed(), parts, warnings.warnings(), 1);
            EXPECT_TRUE(!records || (c.shrinkTo > 0 && records->empty()))
                << c.what << ", " << parts << " parts";
            EXPECT_EQ(warnings.text(), "") << c.what;
        }
    }
}

// A last line still being written when the log is opened: were a part to begin where the log
// ended then, the line, finished before that part is read, would come out as two short lines.
// Whatever the parts read, the log as it then is must come out as one reader reads it.
TEST_F(ParallelRead, NeverSplitsALineOfALogThatGrows) {
    const std::string lines = dataLine({{"filename", "a"}}) + dataLine({{"filename", "b"}});
    // The last line is longer than all before it, so that every part but the first would begin
    // inside it.
    const std::string last = dataLine({{"filename", std::string(20000, 'c')}});
    const std::string grown = headerLine() + lines + last + dataLine({{"filename", "d"}});
    const std::size_t shownAtOpen = headerLine().size() + lines.size() + last.size() / 2;
    for (const std::size_t parts : {2, 3, 8}) {
        LogInMemory log = LogInMemory::growing(grown, shownAtOpen);
        CapturedWarnings warnings;
        const std::optional<StatsRecordList> records =
            readInParts(log.placed(), parts, warnings.warnings(), 1);
        EXPECT_EQ(warnings.text(), "") << parts << " parts";
        if (records) {
            const testing::NaiveLog naive = testing::naiveReadLog(grown);
            EXPECT_EQ(testing::readingDifference(*records, {}, naive), "") << parts << " parts";
        }
    }
}

// A log big enough to be read in parts gives the run the same warnings and table as the same
// bytes through a pipe, which one reader reads.
class ParallelRun : public testing::TempRun {
  protected:
    static std::string renamed(std::string text, const std::string& from, const std::string& to) {
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
            text.replace(at, from.size(), to);
            at += to.size();
        }
        return text;
    }
};

TEST_F(ParallelRun, AFileReadInPartsGivesWhatAPipeGives) {
    if (testing::kIsWindows) GTEST_SKIP() << "needs a shell for the pipe";
    std::mt19937 random(7);
    std::string log = mixedLog(random, 0, true);
    while (log.size() < 4 * kMinPartBytes) {
        log += mixedLog(random, 200, true).substr(headerLine().size());
    }
    writeFile("log.csv", log);
    const auto file = run({"log.csv"});
    const std::string fileTable = testing::readFile(dir_ / "statsstatslog.csv");
    const auto pipe =
        run({"pipe.csv"}, withSetup("mkfifo pipe.csv && (cat log.csv > pipe.csv &) &&"));
    EXPECT_EQ(file.status, 0);
    EXPECT_NE(file.err.find("are shown above"), std::string::npos) << file.err;
    EXPECT_EQ(file.err, renamed(pipe.err, "pipe.csv", "log.csv"));
    EXPECT_EQ(fileTable,
              renamed(testing::readFile(dir_ / "statsstatslog.csv"), "pipe.csv", "log.csv"));
}

}  // namespace
}  // namespace statsstats
