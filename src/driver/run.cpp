#include "driver/run.hpp"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/system.hpp"
#include "grouping/scan_rate_index.hpp"
#include "statslog/read_stats_log.hpp"
#include "summary/real_format.hpp"
#include "summary/summary_table.hpp"

namespace statsstats {
namespace {

constexpr const char* kPostAnalysisCommand = "ruvo-postanalysis.bat";

// Short lines are reported one by one up to here; past it only their total is given, at the
// end of reading: a damaged log of millions of lines would otherwise bury the console.
constexpr std::uint64_t kShortLinesShown = 20;

std::int64_t wallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void printError(std::FILE* err, const std::string& message) {
    std::fprintf(err, "statsstats: %s\n", message.c_str());
}

// The console report: fixed labels, values written as the table writes them. Remembers the
// first write that failed, so that the run can say why once its table is written.
class ConsoleReport {
  public:
    explicit ConsoleReport(std::FILE* out) : out_(out) {}

    void line(const char* label, std::string_view value) {
        write(label);
        write(value);
        write("\n");
        check(std::fflush(out_) == 0);
    }
    void line(const char* label, std::int64_t value) { line(label, std::to_string(value)); }
    void line(const char* label, std::size_t value) { line(label, std::to_string(value)); }
    void realLine(const char* label, double value) { line(label, formatReal(value)); }

    // Text without a line end or flush: the two halves of the reading line.
    void write(std::string_view text) {
        check(std::fwrite(text.data(), 1, text.size(), out_) == text.size());
    }
    // Ends a half-written line, so that a message on stderr does not land inside it.
    void endLine() { line("", ""); }

    // Why the report could not be written, or "" if it was.
    const std::string& failure() const { return failure_; }

  private:
    void check(bool written) {
        if (!written && failure_.empty()) failure_ = std::strerror(errno);
    }

    std::FILE* out_;
    std::string failure_;
};

// Reports the short lines of a log on stderr, the first few one by one.
class ShortLineWarnings {
  public:
    ShortLineWarnings(std::FILE* err, const std::string& path) : err_(err), path_(path) {}

    void operator()(const ShortLine& line) {
        if (++count_ > kShortLinesShown) return;
        printError(err_, "warning: '" + path_ + "' line " + std::to_string(line.lineNumber) +
                             " has " + std::to_string(line.columns) +
                             " columns, expected 196; line skipped");
    }

    // Gives the total of those not shown one by one.
    void finish() const {
        if (count_ <= kShortLinesShown) return;
        printError(err_, "warning: '" + path_ + "' has " + std::to_string(count_) +
                             " lines with fewer than 196 columns, all skipped; only the first " +
                             std::to_string(kShortLinesShown) + " are shown above");
    }

  private:
    std::FILE* err_;
    std::string path_;
    std::uint64_t count_ = 0;
};

int run(const std::string& path, std::FILE* out, std::FILE* err, RunSetup& setup) {
    std::string failure;  // the message the run ends with, once the report is complete
    {
        // The records, released before the post-analysis starts.
        const std::int64_t startTime = wallClockSeconds();
        ConsoleReport report(out);
        report.line("ruvoversion:\t", kVersionString);
        report.line("starttime:\t", startTime);
        report.line("filename:\t", path);

        report.write("reading stats log: ");
        StatsRecordList records;
        ShortLineWarnings warnings(err, path);
        try {
            records = readStatsLog(path, [&](const ShortLine& line) { warnings(line); });
        } catch (const std::exception& e) {
            report.endLine();
            warnings.finish();
            printError(err, dynamic_cast<const std::bad_alloc*>(&e) != nullptr
                                ? "cannot read stats log '" + path + "': out of memory"
                                : std::string(e.what()));
            return 1;
        }
        warnings.finish();
        report.write("done\n");

        const std::size_t n = records.size();
        report.line("stats lines:\t", n);
        if (n < 2) {
            printError(err, "'" + path + "' has " + std::to_string(n) +
                                (n == 1 ? " data line" : " data lines") +
                                "; at least 2 are needed");
            return 1;
        }
        report.realLine("first mean:\t", records[0].mean);
        report.realLine("second mean:\t", records[1].mean);
        report.realLine("next last mean:\t", records[n - 2].mean);
        report.realLine("last mean:\t", records[n - 1].mean);

        try {
            ScanRateIndex index;
            try {
                index = buildScanRateIndex(records);
            } catch (const std::length_error& e) {
                throw std::runtime_error("cannot index the scan rates of '" + path +
                                         "': " + e.what());
            }
            const SummaryCounts counts = writeSummaryTable(path, records, index, kSummaryTableName);
            if (counts.recordsInNoRow > 0) {
                printError(err, "warning: " + std::to_string(counts.recordsInNoRow) + " of " +
                                    std::to_string(n) + " records of '" + path +
                                    "' are in no row of the table: their channel number is "
                                    "negative or not below the channel count of their scan rate");
            }
        } catch (const TableInterrupted& e) {
            // Nothing is left on disk; end the way the signal would have ended the run.
            setup.putBack();
            endAsInterrupted(e);
            return 128 + e.signal;  // should the signal not end the process
        } catch (const std::bad_alloc&) {
            failure = std::string("cannot write summary table '") + kSummaryTableName +
                      "': out of memory";
        } catch (const std::exception& e) {
            failure = e.what();
        }

        // The report ends with its times whatever became of the table.
        const std::int64_t endTime = wallClockSeconds();
        const std::int64_t elapsed = endTime - startTime;
        report.line("endtime:\t", endTime);
        report.line("elapsed seconds:\t", elapsed);
        report.realLine("elapsed minutes:\t", static_cast<double>(elapsed) / 60.0);
        if (failure.empty() && !report.failure().empty()) {
            failure = "cannot write the console report to standard output: " + report.failure();
        }
    }
    if (!failure.empty()) {
        // No table or no report: nothing for the post-analysis to go on.
        printError(err, failure);
        return 1;
    }

    // The site's post-analysis runs whatever it finds; its outcome is not ours to judge, but a
    // command interpreter that cannot even be started is a failure of the run.
    setup.putBack();
    const std::string notStarted = runPostAnalysis(kPostAnalysisCommand);
    setup.setUpAgain();
    if (!notStarted.empty()) {
        printError(err, std::string("cannot run the post-analysis '") + kPostAnalysisCommand +
                            "': " + notStarted);
        return 1;
    }
    return 0;
}

}  // namespace

int runStatsstats(std::span<const std::string> args, std::FILE* out, std::FILE* err) {
    // From the first message to the last.
    RunSetup setup;
    if (args.size() < 2) {
        std::fputs("usage: statsstats STATSLOG\n", err);
        return 2;
    }
    try {
        return run(args[1], out, err, setup);
    } catch (const std::bad_alloc&) {
        printError(err, "out of memory while summarising '" + args[1] + "'");
    } catch (const std::exception& e) {
        printError(err, e.what());
    }
    return 1;
}

}  // namespace statsstats
