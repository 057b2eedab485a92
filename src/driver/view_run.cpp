#include "driver/view_run.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "driver/console.hpp"
#include "driver/program.hpp"
#include "driver/run.hpp"
#include "driver/steps.hpp"
#include "platform/arguments.hpp"
#include "platform/browser.hpp"
#include "platform/console.hpp"
#include "platform/entropy.hpp"
#include "platform/file_replacement.hpp"
#include "platform/log_file.hpp"
#include "platform/run_state.hpp"
#include "platform/system_failure.hpp"
#include "platform/worker_thread.hpp"
#include "view/data_files.hpp"
#include "view/page_model.hpp"
#include "view/page_writer.hpp"
#include "view/table_log_path.hpp"

namespace statsstats {
namespace {

// The page the run writes, in the working directory: its bytes as they are on every platform,
// so that its policy's digests of its style and script hold.
const platform::ReplacedFile kPage{kPageName, "the page", "the old page",
                                   platform::ReplacedFile::Content::bytes};

std::string nameTheLog() {
    return "; name the log: " + statsstatsViewProgram().name +
           std::string(platform::commandTerms().programSuffix) + " STATSLOG";
}

// The log that the summary table in the working directory was made from.
std::string logNamedByTable() {
    const std::string table = kSummaryTableName;
    const auto refused = [&](const std::string& why) {
        return std::runtime_error("cannot take the log from summary table '" + table + "': " + why +
                                  nameTheLog());
    };
    platform::File file;
    try {
        file = platform::openLogFile(table);
    } catch (const platform::SystemFailure& e) {
        throw refused(e.what());
    } catch (const platform::NotAFileOrPipe& e) {
        throw refused(e.what());
    }
    // The header and the start of the first row are enough; a path is far shorter than this.
    constexpr std::size_t kMostRead = std::size_t{1} << 20;
    std::string start;
    std::vector<char> block(64 * 1024);
    for (;;) {
        std::size_t got = 0;
        try {
            got = file.read(block);
        } catch (const platform::SystemFailure& e) {
            throw refused(e.what());
        }
        start.append(block.data(), got);
        const view::TableLogPath found = view::logPathOfTable(start, got == 0);
        if (const auto* path = std::get_if<view::LogPathFound>(&found)) return path->path;
        if (const auto* missing = std::get_if<view::LogPathMissing>(&found)) {
            throw refused(missing->reason);
        }
        if (start.size() >= kMostRead) throw refused("its first row is not the tool's");
    }
}

// A log that the table names but that is gone says so, and how to name another.
void checkLogOpens(const std::string& path) {
    try {
        platform::openLogFile(path);
    } catch (const platform::SystemFailure& e) {
        throw std::runtime_error("cannot open stats log '" + path + "', which " +
                                 kSummaryTableName + " names: " + e.what() + nameTheLog());
    } catch (const platform::NotAFileOrPipe&) {
        // Said as the reader says it.
    }
}

// Builds and renders the rows shown on every core, each thread taking the next row not yet
// built.
std::vector<view::PageRow> buildShownRows(const SummaryRows& rows, std::size_t count,
                                          const view::Resolution& resolution) {
    std::vector<view::PageRow> built(count);
    std::atomic<std::size_t> next{0};
    const std::size_t threads = std::min(threadsToUse(), std::max<std::size_t>(count, 1));
    std::vector<std::exception_ptr> failures(threads);
    const auto work = [&](std::size_t thread) {
        try {
            RowValues values;
            for (std::size_t r; (r = next++) < count;) {
                built[r] = view::buildPageRow(rows, r, resolution, values);
                view::renderPageRow(rows, resolution, built[r]);
            }
        } catch (...) {
            failures[thread] = std::current_exception();
            next = count;  // the others stop too
        }
    };
    // Threads with small stacks, as the table's rows are built on: the page's rows go no
    // deeper than the table's.
    std::vector<platform::WorkerThread> helpers;
    try {
        helpers.reserve(threads - 1);
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back([&work, t] { work(t); });
    } catch (const std::exception&) {
        // No thread to spare (or no memory to start one): the rest is built here.
    }
    work(0);
    for (platform::WorkerThread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return built;
}

// The steps of one run. A step that fails throws std::runtime_error with the message for the
// user (runStatsstatsView prints it); a signal that interrupted the page, platform::Interrupted.
class ViewRun {
  public:
    ViewRun(const std::string& path, platform::ConsoleStream& out, Messages& messages,
            platform::RunState& state)
        : path_(path), out_(out), messages_(messages), state_(state) {}

    void draw() {
        ShortLineWarnings warnings(path_);
        const StatsRecordList records = read(warnings);
        requireTwoDataLines(path_, records.size());
        const ScanRateIndex index = indexScanRates(path_, records);
        const std::size_t inNoRow = warnOfRecordsInNoRow(path_, records, index, messages_);
        try {
            // Refused here, before the disk is touched, where the table's size is corrupt.
            const SummaryRows rows(path_, records, index, "page");
            const std::size_t shownCount = std::min(rows.size(), view::kMaxRowsShown);
            const view::Resolution resolution = view::resolutionFor(shownCount);
            const std::vector<view::PageRow> shown = buildShownRows(rows, shownCount, resolution);
            view::PageFacts facts;
            facts.logPath = path_;
            facts.madeAt = wallClockSeconds();
            facts.tool = tool_;
            facts.dataLines = records.size();
            facts.dataFiles = view::countDataFiles(
                records, {platform::drawRandomBits(), platform::drawRandomBits()});
            facts.shortLines = warnings.count();
            facts.inNoRow = inNoRow;
            write(facts, rows, shown);
            std::string done = "wrote " + platform::fullPath(kPageName) + ": ";
            done += shownCount == rows.size() ? std::to_string(rows.size()) + " rows"
                                              : "the first " + std::to_string(shownCount) + " of " +
                                                    std::to_string(rows.size()) + " rows";
            say(done + ", " + std::to_string(facts.dataFiles) + " data files\n");
        } catch (const LogTooLarge& e) {
            throw kPage.cannotWrite(e.what());
        }
    }

  private:
    // The log's records; the short lines are shown once it is read, or has failed.
    StatsRecordList read(ShortLineWarnings& warnings) {
        try {
            StatsRecordList records = readStatsLog(path_, warnings);
            warnings.print(messages_);
            return records;
        } catch (const std::exception&) {
            warnings.print(messages_);
            throw;
        }
    }

    // The page's phase, opened as the tool opens its table's: Ctrl-C, SIGTERM and SIGHUP are
    // noted, and stop the writing at its next step, the old page kept (run_state.hpp).
    void write(const view::PageFacts& facts, const SummaryRows& rows,
               const std::vector<view::PageRow>& shown) {
        platform::RunState::TableWriting writing(state_);
        try {
            writePage(facts, rows, shown, kPage, writing);
        } catch (const std::exception&) {
            // A signal outranks the failure it may have caused.
            if (const int signal = writing.finish(); signal != 0) {
                throw platform::Interrupted(signal);
            }
            throw;
        }
        // The phase ends; a signal that came even after the new page was in place ends the run
        // by it.
        if (const int signal = writing.finish(); signal != 0) throw platform::Interrupted(signal);
    }

    void say(const std::string& line) {
        try {
            out_.write(line);
            out_.flush();
        } catch (const platform::SystemFailure& e) {
            throw std::runtime_error(std::string("cannot write to standard output: ") + e.what());
        }
    }

    const std::string& path_;
    const std::string tool_ = statsstatsViewProgram().name + " " + statsstatsViewProgram().version;
    platform::ConsoleStream& out_;
    Messages& messages_;
    platform::RunState& state_;
};

}  // namespace

const Program& statsstatsViewProgram() {
    static const Program program{
        "statsstats-view",
        "[STATSLOG]",
        STATSSTATS_VERSION,
        {"Draws the stats log STATSLOG as one web page, statsstatslog.html, written into\n"
         "the working directory in place of the old one: the channels that need a look,\n"
         "each quantity's course over the data files with its trend line and extremes,\n"
         "the alarms, and every number of the summary table. Without STATSLOG it draws\n"
         "the log that statsstatslog.csv in the working directory names, so that a line\n"
         "statsstats-view in ruvo-postanalysis.bat makes the page after every run of\n"
         "statsstats.\n"
         "\n"
         "Only the first argument is used. A log named like an option is given as\n"
         "./--help.\n"
         "Exit status: 0 success, 1 failure (the reason on standard error).\n",
         "Draws the stats log STATSLOG as one web page, statsstatslog.html, written into\n"
         "the current folder in place of the old one: the channels that need a look,\n"
         "each quantity's course over the data files with its trend line and extremes,\n"
         "the alarms, and every number of the summary table. Without STATSLOG it draws\n"
         "the log that statsstatslog.csv in the current folder names, so that a line\n"
         "statsstats-view in ruvo-postanalysis.bat makes the page after every run of\n"
         "statsstats.exe. A log dropped onto statsstats-view.exe in Explorer, or a double\n"
         "click on it, opens the page in the default browser; where something went\n"
         "wrong, the window waits for a key before it closes.\n"
         "\n"
         "Name one log: wildcards such as *.csv are not expanded. Only the first argument\n"
         "is used. A log named like an option is given as .\\--help.\n"
         "If another program has statsstatslog.html open, the old page is\n"
         "kept: " +
             std::string(platform::kCloseAndRunAgain) +
             ".\n"
             "Exit code: 0 success, 1 failure (the reason is shown).\n"},
        true};
    return program;
}

int runStatsstatsView(int argc, char** argv) {
    platform::ConsoleStream out(stdout);
    platform::ConsoleStream err(stderr);
    const Program& program = statsstatsViewProgram();
    Messages messages(program.name, err);
    // The run's own phase, from the first message to the last (run_state.hpp).
    platform::RunState state;
    const std::vector<std::string> args = platform::commandLineArguments(argc, argv);
    if (const std::optional<int> answered = answerCommandLine(program, args, out, messages)) {
        return keepTheWindowOpen(*answered);
    }
    std::string path;
    try {
        if (args.size() < 2) {
            path = logNamedByTable();
            checkLogOpens(path);
        } else {
            path = args[1];
        }
        ViewRun(path, out, messages, state).draw();
    } catch (const platform::Interrupted& interrupted) {
        // Ends the run as the signal would have ended it uncaught.
        state.endAsKilledBy(interrupted.signal);
        return 128 + interrupted.signal;
    } catch (const std::exception& e) {
        messages.print(isOutOfMemory(e) ? std::string(platform::kOutOfMemory) + " while drawing '" +
                                              (path.empty() ? kSummaryTableName : path) + "'"
                                        : e.what());
        return keepTheWindowOpen(1);
    }
    // Started by a double click or with a log dropped onto it, the window closes as the run
    // ends: the page is shown instead, and the window waits only where it cannot be.
    if (platform::consoleMadeForThisProcess()) {
        try {
            platform::openInBrowser(kPageName);
        } catch (const platform::SystemFailure& e) {
            messages.print("cannot open '" + std::string(kPageName) +
                           "' in the browser: " + e.what());
            return keepTheWindowOpen(0);
        }
    }
    return 0;
}

}  // namespace statsstats
