#include "driver/run.hpp"

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "driver/console.hpp"
#include "driver/steps.hpp"
#include "grouping/row_groups.hpp"
#include "platform/arguments.hpp"
#include "platform/console.hpp"
#include "platform/post_analysis.hpp"
#include "platform/run_state.hpp"

namespace statsstats {
namespace {

// The table the run writes, in the working directory, and the site's batch file it then runs.
constexpr const char* kSummaryTableName = "statsstatslog.csv";
constexpr const char* kPostAnalysisCommand = "ruvo-postanalysis.bat";

std::int64_t wallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// What a failure says to the user: std::bad_alloc's own words say nothing.
std::string describe(const std::exception& e, const std::string& path) {
    return isOutOfMemory(e) ? "out of memory while summarising '" + path + "'" : e.what();
}

// The steps of one run, each reporting what it did on the console.
class Run {
  public:
    Run(const std::string& path, platform::ConsoleStream& out, platform::ConsoleStream& err,
        platform::RunState& state)
        : path_(path), report_(out), err_(err), state_(state) {}

    void reportStart() {
        report_.line("ruvoversion:\t", kReportVersion);
        report_.line("starttime:\t", startTime_);
        report_.line("filename:\t", path_);
    }

    // The log's records, or none when it cannot be read (the reason then given). The short
    // lines are shown once the reading line is complete.
    std::optional<StatsRecordList> read() {
        report_.write("reading stats log: ");
        ShortLineWarnings warnings(path_);
        try {
            StatsRecordList records = readStatsLog(path_, warnings);
            report_.write("done\n");
            if (!warnings.empty()) report_.flush();
            warnings.print(err_);
            return records;
        } catch (const std::exception& e) {
            report_.endLine();
            warnings.print(err_);
            printError(err_, describe(e, path_));
            return std::nullopt;
        }
    }

    // The count and four sample means; false, with the reason given, when there are too few
    // records to go on.
    bool reportRecords(const StatsRecordList& records) {
        const std::size_t n = records.size();
        report_.line("stats lines:\t", n);
        if (n < 2) {
            printError(err_, "'" + path_ + "' has " + std::to_string(n) +
                                 (n == 1 ? " data line" : " data lines") +
                                 "; at least 2 are needed");
            return false;
        }
        report_.realLine("first mean:\t", records[0].mean);
        report_.realLine("second mean:\t", records[1].mean);
        report_.realLine("next last mean:\t", records[n - 2].mean);
        report_.realLine("last mean:\t", records[n - 1].mean);
        return true;
    }

    // What became of the table: why there is none, or the signal that interrupted it.
    struct TableOutcome {
        std::string failure;
        int interruptedBy = 0;
    };

    // Writes the table. Records in no row are reported first, whatever becomes of the table.
    TableOutcome writeTable(const StatsRecordList& records) {
        try {
            const ScanRateIndex index = indexScanRates(path_, records);
            if (const std::size_t inNoRow = countRecordsInNoRow(records, index); inNoRow > 0) {
                printError(err_, "warning: " + std::to_string(inNoRow) + " of " +
                                     std::to_string(records.size()) + " records of '" + path_ +
                                     "' are in no row of the table: their channel number is "
                                     "negative or not below the channel count of their scan rate");
            }
            return {"", writeSummaryTable(path_, records, index, kSummaryTableName)};
        } catch (const std::exception& e) {
            return {describe(e, path_)};
        }
    }

    // Ends the run by the signal that interrupted the table, as it would have ended uncaught.
    int endBy(int signal) {
        state_.endBy(signal);
        return 128 + signal;  // should the signal not end the process
    }

    // The report ends with its times whatever became of the table.
    void reportEnd() {
        const std::int64_t endTime = wallClockSeconds();
        const std::int64_t elapsed = endTime - startTime_;
        report_.line("endtime:\t", endTime);
        report_.line("elapsed seconds:\t", elapsed);
        report_.realLine("elapsed minutes:\t", static_cast<double>(elapsed) / 60.0);
    }

    const std::string& reportFailure() const { return report_.failure(); }

    // The site's post-analysis runs whatever it finds; its outcome is not ours to judge, but a
    // command interpreter that cannot even be started is a failure of the run.
    int handOver() {
        std::string notStarted;
        {
            const platform::RunState::BatchFile batchFile(state_);
            notStarted = platform::runPostAnalysis(kPostAnalysisCommand, batchFile);
        }
        if (notStarted.empty()) return 0;
        return fail(std::string("cannot run the post-analysis '") + kPostAnalysisCommand +
                    "': " + notStarted);
    }

    int fail(const std::string& message) {
        printError(err_, message);
        return 1;
    }

  private:
    const std::string& path_;
    const std::int64_t startTime_ = wallClockSeconds();
    ConsoleReport report_;
    platform::ConsoleStream& err_;
    platform::RunState& state_;
};

int run(const std::string& path, platform::ConsoleStream& out, platform::ConsoleStream& err,
        platform::RunState& state) {
    Run run(path, out, err, state);
    run.reportStart();
    Run::TableOutcome table;
    {
        // The records, released before the batch file starts.
        std::optional<StatsRecordList> records = run.read();
        if (!records || !run.reportRecords(*records)) return 1;
        table = run.writeTable(*records);
    }
    if (table.interruptedBy != 0) return run.endBy(table.interruptedBy);
    run.reportEnd();
    // Without the table or the report the post-analysis has nothing to go on.
    if (!table.failure.empty()) return run.fail(table.failure);
    if (!run.reportFailure().empty()) {
        return run.fail("cannot write the console report to standard output: " +
                        run.reportFailure());
    }
    return run.handOver();
}

}  // namespace

int runStatsstats(int argc, char** argv) {
    platform::ConsoleStream out(stdout);
    platform::ConsoleStream err(stderr);
    // From the first message to the last.
    platform::RunState state;
    const std::vector<std::string> args = platform::commandLineArguments(argc, argv);
    if (args.size() < 2) {
        err.write("usage: statsstats STATSLOG\n");
        return 2;
    }
    // Only as the first argument: anything else there is a log, and ./--help names one.
    if (platform::asksForHelp(args[1]) || args[1] == "--version") {
        const std::string text = args[1] == "--version"
                                     ? std::string("statsstats ") + STATSSTATS_VERSION + "\n"
                                     : std::string(platform::helpText());
        std::string failure = out.write(text);
        if (failure.empty()) failure = out.flush();
        if (failure.empty()) return 0;
        printError(err, "cannot write to standard output: " + failure);
        return 1;
    }
    try {
        return run(args[1], out, err, state);
    } catch (const std::exception& e) {
        printError(err, describe(e, args[1]));
    }
    return 1;
}

}  // namespace statsstats
