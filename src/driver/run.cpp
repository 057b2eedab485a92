#include "driver/run.hpp"

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/console.hpp"
#include "driver/program.hpp"
#include "driver/steps.hpp"
#include "grouping/row_groups.hpp"
#include "platform/arguments.hpp"
#include "platform/console.hpp"
#include "platform/file_replacement.hpp"
#include "platform/post_analysis.hpp"
#include "platform/run_state.hpp"
#include "platform/system_failure.hpp"

namespace statsstats {
namespace {

// The table the run writes, in the working directory, and the site's batch file it then runs.
const platform::ReplacedFile kSummaryTable{"statsstatslog.csv", "summary table", "the old table"};
constexpr const char* kPostAnalysisCommand = "ruvo-postanalysis.bat";

std::int64_t wallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The steps of one run, each reporting what it did on the console. A step that fails throws
// std::runtime_error with the message for the user (runStatsstats prints it); a signal that
// interrupted the table, platform::Interrupted.
class Run {
  public:
    Run(const std::string& path, platform::ConsoleStream& out, Messages& messages,
        platform::RunState& state)
        : path_(path), report_(out), messages_(messages), state_(state) {}

    void reportStart() {
        report_.line("ruvoversion:\t", kReportVersion);
        report_.line("starttime:\t", startTime_);
        report_.line("filename:\t", path_);
    }

    // The log's records. The short lines are shown once the reading line is complete, and the
    // line is ended before any failure is.
    StatsRecordList read() {
        report_.write("reading stats log: ");
        ShortLineWarnings warnings(path_);
        try {
            StatsRecordList records = readStatsLog(path_, warnings);
            report_.write("done\n");
            if (!warnings.empty()) report_.flush();
            warnings.print(messages_);
            return records;
        } catch (const std::exception&) {
            report_.endLine();
            warnings.print(messages_);
            throw;
        }
    }

    // The count and four sample means; a failure where there are too few records to go on.
    void reportRecords(const StatsRecordList& records) {
        const std::size_t n = records.size();
        report_.line("stats lines:\t", n);
        if (n < 2) {
            throw std::runtime_error("'" + path_ + "' has " + std::to_string(n) +
                                     (n == 1 ? " data line" : " data lines") +
                                     "; at least 2 are needed");
        }
        report_.realLine("first mean:\t", records[0].mean);
        report_.realLine("second mean:\t", records[1].mean);
        report_.realLine("next last mean:\t", records[n - 2].mean);
        report_.realLine("last mean:\t", records[n - 1].mean);
    }

    // Writes the table: the records in no row reported first, whatever becomes of the table;
    // the rows built; then the old table replaced by them, in the table's phase.
    void writeTable(const StatsRecordList& records) {
        const ScanRateIndex index = indexScanRates(path_, records);
        if (const std::size_t inNoRow = countRecordsInNoRow(records, index); inNoRow > 0) {
            messages_.print("warning: " + std::to_string(inNoRow) + " of " +
                            std::to_string(records.size()) + " records of '" + path_ +
                            "' are in no row of the table: their channel number is "
                            "negative or not below the channel count of their scan rate");
        }
        try {
            // Refused here, before the disk is touched, where the table's size is corrupt.
            const SummaryRows rows(path_, records, index);
            // The table's phase begins: Ctrl-C, SIGTERM and SIGHUP are noted, and stop the
            // writing at its next step, the old table kept (run_state.hpp).
            platform::RunState::TableWriting writing(state_);
            try {
                writeSummaryTable(rows, kSummaryTable, writing);
            } catch (const std::exception&) {
                // A signal outranks the failure it may have caused.
                if (const int signal = writing.finish(); signal != 0) {
                    throw platform::Interrupted(signal);
                }
                throw;
            }
            // The phase ends; a signal that came even after the new table was in place ends
            // the run by it.
            if (const int signal = writing.finish(); signal != 0) {
                throw platform::Interrupted(signal);
            }
        } catch (const std::bad_alloc&) {
            throw kSummaryTable.cannotWrite(platform::kOutOfMemory);
        } catch (const LogTooLarge& e) {
            throw kSummaryTable.cannotWrite(e.what());
        }
    }

    // The report ends with its times whatever became of the table.
    void reportEnd() {
        const std::int64_t endTime = wallClockSeconds();
        const std::int64_t elapsed = endTime - startTime_;
        report_.line("endtime:\t", endTime);
        report_.line("elapsed seconds:\t", elapsed);
        report_.realLine("elapsed minutes:\t", static_cast<double>(elapsed) / 60.0);
    }

    void checkReport() const { report_.checkWritten(); }

    // The site's post-analysis runs whatever it finds; its outcome is not ours to judge, but a
    // command interpreter that cannot even be started is a failure of the run.
    void handOver() {
        try {
            // The batch file's phase: the interrupts are its to answer (run_state.hpp).
            const platform::RunState::BatchFile batchFile(state_);
            platform::runPostAnalysis(kPostAnalysisCommand, batchFile);
        } catch (const platform::SystemFailure& e) {
            throw std::runtime_error(std::string("cannot run the post-analysis '") +
                                     kPostAnalysisCommand + "': " + e.what());
        }
    }

  private:
    const std::string& path_;
    const std::int64_t startTime_ = wallClockSeconds();
    ConsoleReport report_;
    Messages& messages_;
    platform::RunState& state_;
};

void run(const std::string& path, platform::ConsoleStream& out, Messages& messages,
         platform::RunState& state) {
    Run run(path, out, messages, state);
    run.reportStart();
    std::exception_ptr tableFailure;
    {
        // The records, released before the batch file starts.
        const StatsRecordList records = run.read();
        run.reportRecords(records);
        try {
            run.writeTable(records);
        } catch (const platform::Interrupted&) {
            throw;
        } catch (const std::exception&) {
            tableFailure = std::current_exception();
        }
    }
    run.reportEnd();
    // Without the table or the report the post-analysis has nothing to go on.
    if (tableFailure) std::rethrow_exception(tableFailure);
    run.checkReport();
    run.handOver();
}

}  // namespace

const Program& statsstatsProgram() {
    static const Program program{
        "statsstats",
        "STATSLOG",
        STATSSTATS_VERSION,
        {"Summarises the stats log STATSLOG: prints a short report, writes the summary\n"
         "table statsstatslog.csv into the working directory in place of the old one,\n"
         "then runs ruvo-postanalysis.bat through /bin/sh, which finds it on PATH.\n"
         "\n"
         "Only the first argument is used. A log named like an option is given as\n"
         "./--help.\n"
         "Exit status: 0 success, 1 failure (the reason on standard error), 2 usage.\n",
         "Summarises the stats log STATSLOG: shows a short report, writes the summary\n"
         "table statsstatslog.csv into the current folder in place of the old one, then\n"
         "runs ruvo-postanalysis.bat through cmd.exe, which looks for it in the current\n"
         "folder, then on PATH. A log dropped onto statsstats.exe in Explorer is\n"
         "summarised too, and the window then waits for a key before it closes.\n"
         "\n"
         "Name one log: wildcards such as *.csv are not expanded. Only the first argument\n"
         "is used. A log named like an option is given as .\\--help.\n"
         "If another program (a spreadsheet) has statsstatslog.csv open, the old table is\n"
         "kept: " +
             std::string(platform::kCloseAndRunAgain) +
             ".\n"
             "Exit code: 0 success, 1 failure (the reason is shown), 2 usage.\n"}};
    return program;
}

int runStatsstats(int argc, char** argv) {
    platform::ConsoleStream out(stdout);
    platform::ConsoleStream err(stderr);
    const Program& program = statsstatsProgram();
    Messages messages(program.name, err);
    // The run's own phase, from the first message to the last (run_state.hpp).
    platform::RunState state;
    const std::vector<std::string> args = platform::commandLineArguments(argc, argv);
    if (const std::optional<int> answered = answerCommandLine(program, args, out, messages)) {
        return keepTheWindowOpen(*answered);
    }
    try {
        run(args[1], out, messages, state);
        return keepTheWindowOpen(0);
    } catch (const platform::Interrupted& interrupted) {
        // Ends the run as the signal would have ended it uncaught.
        state.endAsKilledBy(interrupted.signal);
        return 128 + interrupted.signal;
    } catch (const std::exception& e) {
        messages.print(isOutOfMemory(e) ? std::string(platform::kOutOfMemory) +
                                              " while summarising '" + args[1] + "'"
                                        : e.what());
        return keepTheWindowOpen(1);
    }
}

}  // namespace statsstats
