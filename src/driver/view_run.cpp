#include "driver/view_run.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "driver/console.hpp"
#include "driver/steps.hpp"
#include "grouping/row_groups.hpp"
#include "platform/arguments.hpp"
#include "platform/console.hpp"
#include "platform/log_file.hpp"
#include "platform/run_state.hpp"
#include "platform/system_failure.hpp"
#include "platform/table_file.hpp"
#include "platform/view.hpp"
#include "view/data_files.hpp"
#include "view/page_model.hpp"
#include "view/page_writer.hpp"
#include "view/table_log_path.hpp"

namespace statsstats {
namespace {

constexpr std::string_view kProgram = "statsstats-view";
constexpr std::string_view kTool = "statsstats-view " STATSSTATS_VERSION;

// A failure the run reports and ends with.
struct Failure {
    std::string message;
};

std::string describe(const std::exception& e, const std::string& path) {
    return isOutOfMemory(e) ? "out of memory while drawing '" + path + "'" : e.what();
}

std::string nameTheLog() {
    return "; name the log: " + std::string(platform::viewCommand()) + " STATSLOG";
}

// The log that the summary table in the working directory was made from.
std::string logNamedByTable() {
    const std::string table = kSummaryTableName;
    const auto refused = [&](const std::string& why) {
        return Failure{"cannot take the log from summary table '" + table + "': " + why +
                       nameTheLog()};
    };
    std::optional<platform::LogFile> file;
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
            got = file->read(block);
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
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(threads - 1);
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work, t);
    } catch (const std::exception&) {
        // No thread to spare: the rest is built here.
    }
    work(0);
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return built;
}

// A key for hashing the log's file names, drawn for this run.
view::SipKey drawnKey() {
    // Some 5 KB: on the heap, as a run may have little stack (ulimit -s).
    const auto entropy = std::make_unique<std::random_device>();
    view::SipKey key{};
    for (std::uint64_t& half : key) half = std::uint64_t{(*entropy)()} << 32 ^ (*entropy)();
    return key;
}

std::int64_t wallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

class ViewRun {
  public:
    ViewRun(platform::ConsoleStream& out, platform::ConsoleStream& err, platform::RunState& state)
        : out_(out), err_(err), state_(state) {}

    // Draws the log at `path`; `named` says where its name came from, for the messages.
    int draw(const std::string& path, bool namedByTable) {
        if (namedByTable) checkLogOpens(path);
        ShortLineWarnings warnings(&err_, path, kProgram);
        StatsRecordList records = readLog(path, warnings);
        if (records.size() < 2) {
            throw Failure{"'" + path + "' has " + std::to_string(records.size()) +
                          (records.size() == 1 ? " data line" : " data lines") +
                          "; at least 2 are needed"};
        }
        const ScanRateIndex index = indexScanRates(path, records);
        const std::size_t inNoRow = countRecordsInNoRow(records, index);
        if (inNoRow > 0) {
            warn("warning: " + std::to_string(inNoRow) + " of " + std::to_string(records.size()) +
                 " records of '" + path +
                 "' are in no row of the table: their channel number is negative or not below "
                 "the channel count of their scan rate");
        }
        const SummaryRows rows(path, records, index, "page");
        const std::size_t shownCount = std::min(rows.size(), view::kMaxRowsShown);
        const view::Resolution resolution = view::resolutionFor(shownCount);
        const std::vector<view::PageRow> shown = buildShownRows(rows, shownCount, resolution);
        view::PageFacts facts;
        facts.logPath = path;
        facts.madeAt = wallClockSeconds();
        facts.tool = kTool;
        facts.dataLines = records.size();
        facts.dataFiles = view::countDataFiles(records, drawnKey());
        facts.shortLines = warnings.count();
        facts.inNoRow = inNoRow;
        const int signal = platform::replaceTableFile(
            kPageName,
            [&](const platform::FileSink& sink) { view::writePage(facts, rows, shown, sink); },
            {"the page", "the old page", false});
        if (signal != 0) {
            state_.endBy(signal);
            return 128 + signal;  // should the signal not end the process
        }
        std::string done = "wrote " + platform::fullPath(kPageName) + ": ";
        done += shownCount == rows.size() ? std::to_string(rows.size()) + " rows"
                                          : "the first " + std::to_string(shownCount) + " of " +
                                                std::to_string(rows.size()) + " rows";
        done += ", " + std::to_string(facts.dataFiles) + " data files\n";
        std::string failure = out_.write(done);
        if (failure.empty()) failure = out_.flush();
        if (!failure.empty()) throw Failure{"cannot write to standard output: " + failure};
        return 0;
    }

    void warn(const std::string& message) { printError(err_, message, kProgram); }

  private:
    // A log that the table names but that is gone says so, and how to name another.
    void checkLogOpens(const std::string& path) {
        try {
            platform::openLogFile(path);
        } catch (const platform::SystemFailure& e) {
            throw Failure{"cannot open stats log '" + path + "', which " + kSummaryTableName +
                          " names: " + e.what() + nameTheLog()};
        } catch (const platform::NotAFileOrPipe&) {
            // Said as the reader says it.
        }
    }

    StatsRecordList readLog(const std::string& path, ShortLineWarnings& warnings) {
        try {
            StatsRecordList records = readStatsLog(path, warnings);
            warnings.finish();
            return records;
        } catch (...) {
            warnings.finish();
            throw;
        }
    }

    platform::ConsoleStream& out_;
    platform::ConsoleStream& err_;
    platform::RunState& state_;
};

int run(const std::vector<std::string>& args, platform::ConsoleStream& out,
        platform::ConsoleStream& err, platform::RunState& state) {
    ViewRun view(out, err, state);
    std::string path;
    try {
        const bool namedByTable = args.size() < 2;
        path = namedByTable ? logNamedByTable() : args[1];
        return view.draw(path, namedByTable);
    } catch (const Failure& failure) {
        view.warn(failure.message);
    } catch (const std::exception& e) {
        view.warn(describe(e, path.empty() ? kSummaryTableName : path));
    }
    return 1;
}

}  // namespace

int runStatsstatsView(int argc, char** argv) {
    platform::ConsoleStream out(stdout);
    platform::ConsoleStream err(stderr);
    platform::RunState state;
    const std::vector<std::string> args = platform::commandLineArguments(argc, argv);
    if (args.size() >= 2 && (platform::asksForHelp(args[1]) || args[1] == "--version")) {
        const std::string text = args[1] == "--version" ? std::string(kTool) + "\n"
                                                        : std::string(platform::viewHelpText());
        std::string failure = out.write(text);
        if (failure.empty()) failure = out.flush();
        if (failure.empty()) return 0;
        printError(err, "cannot write to standard output: " + failure, kProgram);
        return 1;
    }
    const int status = run(args, out, err, state);
    // Started by a double click or with a log dropped onto it, the window closes as the run
    // ends: the page is shown instead.
    if (status == 0 && platform::consoleMadeForThisProcess()) {
        if (const std::string failure = platform::openInBrowser(kPageName); !failure.empty()) {
            printError(err,
                       "cannot open '" + std::string(kPageName) + "' in the browser: " + failure,
                       kProgram);
        }
    }
    return status;
}

}  // namespace statsstats
