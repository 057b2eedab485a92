#include "driver/steps.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>

#include "driver/console.hpp"
#include "driver/parallel_read.hpp"
#include "driver/parallel_rows.hpp"
#include "grouping/row_groups.hpp"
#include "platform/entropy.hpp"
#include "platform/log_file.hpp"
#include "platform/record_memory.hpp"
#include "platform/system_failure.hpp"

namespace statsstats {
namespace {

std::runtime_error logFailure(std::string_view verb, const std::string& path,
                              std::string_view reason) {
    return std::runtime_error(std::string(verb) + " stats log '" + path +
                              "': " + std::string(reason));
}

platform::File openLog(const std::string& path) {
    try {
        return platform::openLogFile(path);
    } catch (const platform::SystemFailure& e) {
        throw logFailure("cannot open", path, e.what());
    } catch (const platform::NotAFileOrPipe& e) {
        throw logFailure("cannot read", path, e.what());
    }
}

}  // namespace

std::size_t threadsToUse() {
#if defined(STATSSTATS_THREADS)
    // A build for testing that runs on this many threads, whatever the machine has.
    return STATSSTATS_THREADS;
#elif defined(STATSSTATS_MAX_THREADS) && STATSSTATS_MAX_THREADS > 0
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, STATSSTATS_MAX_THREADS);
#else
    return std::max<std::size_t>(std::thread::hardware_concurrency(), 1);
#endif
}

std::int64_t wallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

StatsRecordList readStatsLog(const std::string& path, ShortLineSink& shortLines) {
    platform::File log = openLog(path);
    try {
        const std::optional<std::uint64_t> size = log.regularFileSize();
        if (size) {
            const RandomAccessLog randomAccess{*size,
                                               [&log](std::uint64_t offset, std::span<char> into) {
                                                   return log.readAt(offset, into);
                                               }};
            if (std::optional<StatsRecordList> records =
                    readInParts(randomAccess, threadsToUse(), shortLines)) {
                return std::move(*records);
            }
        }
        StatsRecordList records(platform::backWithHugePages);
        StatsLogReader reader(records, [&](const ShortLine& line) { shortLines.shortLine(line); });
        if (size) {
            // From the start, whatever reading it in parts left of the place read() reads from.
            std::uint64_t at = 0;
            readAll(reader, [&](std::span<char> into) {
                const std::size_t got = log.readAt(at, into);
                at += got;
                return got;
            });
        } else {
            readAll(reader, [&](std::span<char> into) { return log.read(into); });
        }
        return records;
    } catch (const std::exception& e) {
        throw logFailure("cannot read", path, reasonOf(e));
    }
}

void requireTwoDataLines(const std::string& logPath, std::size_t dataLines) {
    if (dataLines >= 2) return;
    throw std::runtime_error("'" + logPath + "' has " + std::to_string(dataLines) +
                             (dataLines == 1 ? " data line" : " data lines") +
                             "; at least 2 are needed");
}

ScanRateIndex indexScanRates(const std::string& logPath, const StatsRecordList& records) {
    try {
        return buildScanRateIndex(records, platform::drawRandomBits());
    } catch (const LogTooLarge& e) {
        throw std::runtime_error("cannot index the scan rates of '" + logPath + "': " + e.what());
    }
}

std::size_t warnOfRecordsInNoRow(const std::string& logPath, const StatsRecordList& records,
                                 const ScanRateIndex& index, Messages& messages) {
    const std::size_t inNoRow = countRecordsInNoRow(records, index);
    if (inNoRow > 0) {
        messages.print("warning: " + std::to_string(inNoRow) + " of " +
                       std::to_string(records.size()) + " records of '" + logPath +
                       "' are in no row of the table: their channel number is "
                       "negative or not below the channel count of their scan rate");
    }
    return inNoRow;
}

namespace {

// Puts what `produce` hands over in place of `file`, committed once it is all there, the old file
// kept on any failure.
template <class Produce>
void replaceFile(const platform::ReplacedFile& file,
                 const platform::RunState::TableWriting& writing, Produce produce) {
    platform::FileReplacement replacement(file, writing);
    try {
        produce([&replacement](std::string_view text) { replacement.write(text); });
        replacement.commit();
    } catch (const std::exception& e) {
        replacement.abandon(e);
        throw;
    }
}

}  // namespace

void writeSummaryTable(const SummaryRows& rows, const platform::ReplacedFile& table,
                       const platform::RunState::TableWriting& writing) {
    replaceFile(table, writing, [&](const auto& write) {
        write(summaryHeader());
        writeRowsInParallel(rows, threadsToUse(), write);
    });
}

void writePage(const view::PageFacts& facts, const SummaryRows& rows,
               const std::vector<view::PageRow>& shown, const platform::ReplacedFile& page,
               const platform::RunState::TableWriting& writing) {
    replaceFile(page, writing,
                [&](const auto& write) { view::writePage(facts, rows, shown, write); });
}

}  // namespace statsstats
