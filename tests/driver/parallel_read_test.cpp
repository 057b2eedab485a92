#include "driver/parallel_read.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "driver/console.hpp"
#include "platform/console.hpp"
#include "statslog/comma_scan.hpp"
#include "support/log_builder.hpp"
#include "support/naive_reader.hpp"
#include "support/privileges.hpp"
#include "support/temp_run.hpp"

namespace statsstats {
namespace {

using testing::dataLine;
using testing::headerLine;

// What ShortLineWarnings writes, captured.
class CapturedWarnings {
  public:
    CapturedWarnings() : file_(std::tmpfile()), stream_(file_), warnings_("log.csv") {}
    ~CapturedWarnings() { std::fclose(file_); }
    ShortLineWarnings& warnings() { return warnings_; }
    std::string text() {
        Messages messages("statsstats", stream_);
        warnings_.print(messages);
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
                // Four channels at two scan rates, and now and then a channel of none.
                log += dataLine({{"filename", "f" + std::to_string(i) + ".dat"},
                                 {"channelcount", "4"},
                                 {"scanrate", random() % 2 == 0 ? "51200" : "1000"},
                                 {"channel", std::to_string(random() % 5)},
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

    RandomAccessLog randomAccess() {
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
            readInParts(log.randomAccess(), parts, inParts.warnings(), 1);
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
            oneByOne.warnings().shortLine(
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

// A sink that takes fewer short lines one by one than the console does gets no more: the parts
// keep as many as it takes, and count the rest.
TEST_F(ParallelRead, HandsOverAsManyShortLinesAsTheSinkTakes) {
    struct Recorded : ShortLineSink {
        std::uint64_t takesOneByOne() const override { return 2; }
        void shortLine(const ShortLine& line) override { lines.push_back(line.lineNumber); }
        void moreShortLines(std::uint64_t count) override { more += count; }
        std::vector<std::uint64_t> lines;
        std::uint64_t more = 0;
    };
    // Short lines 3, 5 and 7, then 9 to 13, in parts of a line or two.
    std::string log = headerLine() + dataLine({});
    for (int line = 3; line <= 13; ++line)
        log += line % 2 == 1 || line > 8 ? "a,b\n" : dataLine({});
    for (const std::size_t parts : {2, 3, 8}) {
        LogInMemory bytes(log);
        Recorded recorded;
        ASSERT_TRUE(readInParts(bytes.randomAccess(), parts, recorded, 1).has_value()) << parts;
        EXPECT_EQ(recorded.lines, (std::vector<std::uint64_t>{3, 5})) << parts;
        EXPECT_EQ(recorded.more, 6u) << parts;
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
                readInParts(log.randomAccess(), parts, warnings.warnings(), 1);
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
            readInParts(log.randomAccess(), parts, warnings.warnings(), 1);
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

    // A log of every kind of line, of `parts` parts' size and a little more.
    static std::string bigLog(std::size_t parts) {
        std::mt19937 random(7);
        std::string log = mixedLog(random, 0, true);
        while (log.size() < parts * kMinPartBytes + 4096) {
            log += mixedLog(random, 200, true).substr(headerLine().size());
        }
        return log;
    }

    // What `options.binary` makes of `log`: its messages and its table.
    std::pair<std::string, std::string> outcomeOf(const char* log, RunOptions options) {
        const auto r = run({log}, options);
        EXPECT_EQ(r.status, 0) << options.binary << ": " << r.err;
        return {r.err, testing::readFile(dir_ / "statsstatslog.csv")};
    }

    // The same through a pipe, under the file's name.
    std::pair<std::string, std::string> throughAPipe(const char* log) {
        auto [err, table] =
            outcomeOf("pipe.csv", withSetup("rm -f pipe.csv && mkfifo pipe.csv && (cat " +
                                            std::string(log) + " > pipe.csv &) &&"));
        return {renamed(err, "pipe.csv", log), renamed(table, "pipe.csv", log)};
    }

    static RunOptions builtWith(const char* binary) {
        RunOptions options;
        options.binary = binary;
        return options;
    }
};

TEST_F(ParallelRun, AFileReadInPartsGivesWhatAPipeGives) {
    if (testing::kIsWindows) GTEST_SKIP() << "needs a shell for the pipe";
    writeFile("log.csv", bigLog(4));
    const auto file = outcomeOf("log.csv", {});
    EXPECT_NE(file.first.find("are shown above"), std::string::npos) << file.first;
    EXPECT_EQ(file, throughAPipe("log.csv"));
}

// More parts than this machine's cores make: a build that reads on five threads.
TEST_F(ParallelRun, FivePartsGiveWhatAPipeGives) {
    if (testing::kIsWindows) GTEST_SKIP() << "needs a shell for the pipe";
    writeFile("log.csv", bigLog(5));
    EXPECT_EQ(outcomeOf("log.csv", builtWith(STATSSTATS_FIVE_THREADS_BINARY)),
              throughAPipe("log.csv"));
}

// No thread can be started (no process to spare for the user): each part of the log and each
// batch of rows is left to the thread that runs the run, and the run gives what one reader gives;
// only the post-analysis, which needs a process too, cannot run.
TEST_F(ParallelRun, ThreadsThatCannotStartLeaveTheirWorkToTheRun) {
    if (testing::kIsWindows) GTEST_SKIP() << "no process limit on Windows";
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer needs a thread of its own";
#endif
    writeFile("log.csv", bigLog(5));
    const auto expected = throughAPipe("log.csv");
    RunOptions options = builtWith(STATSSTATS_FIVE_THREADS_BINARY);
    options.wrapper = "prlimit --nproc=1:1 ";
    if (testing::runsAsRoot()) {
        std::filesystem::permissions(dir_, std::filesystem::perms::all);
        options.wrapper += "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    // The leak check at exit needs a process of its own.
    options.setup = "ASAN_OPTIONS=detect_leaks=0";
    std::filesystem::remove(dir_ / "statsstatslog.csv");
    const auto r = run({"log.csv"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, expected.first +
                         "statsstats: cannot run the post-analysis 'ruvo-postanalysis.bat': "
                         "cannot start /bin/sh: Resource temporarily unavailable\n");
    EXPECT_EQ(testing::readFile(dir_ / "statsstatslog.csv"), expected.second);
}

// Each comma scan, forced on a whole run where the processor runs it, writes the same table and
// warnings as the scan the tool chooses.
TEST_F(ParallelRun, EveryCommaScanGivesTheSameRun) {
    writeFile("log.csv", bigLog(2));
    const auto chosen = outcomeOf("log.csv", {});
    const struct {
        CommaScan scan;
        const char* binary;
    } builds[] = {{CommaScan::portable, STATSSTATS_PORTABLE_SCAN_BINARY},
                  {CommaScan::sse2, STATSSTATS_SSE2_SCAN_BINARY},
                  {CommaScan::avx2, STATSSTATS_AVX2_SCAN_BINARY}};
    for (const auto& build : builds) {
        if (!runsCommaScan(build.scan)) continue;
        EXPECT_EQ(outcomeOf("log.csv", builtWith(build.binary)), chosen) << build.binary;
    }
}

}  // namespace
}  // namespace statsstats
