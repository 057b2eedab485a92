// The working steps of a run, each the pure work of its folder joined to what it needs of the
// system: the log read from its file, the table's rows put in place of the old table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/program.hpp"
#include "grouping/scan_rate_index.hpp"
#include "platform/file_replacement.hpp"
#include "platform/run_state.hpp"
#include "statslog/read_stats_log.hpp"
#include "summary/summary_table.hpp"
#include "view/page_writer.hpp"

namespace statsstats {

// One thread per core (a build may set fewer, for measuring).
std::size_t threadsToUse();

// Now, in seconds since 1970-01-01 UTC: the report's start and end, the time a page was made.
std::int64_t wallClockSeconds();

// Reads the log at `path` (a file or a pipe) into a list of records in log order. Throws
// std::runtime_error, naming the path and the reason, when the log cannot be opened or read, is
// a device or socket, is UTF-16 text, or has a line longer than StatsLogReader::kMaxLineBytes.
// Short lines go to `shortLines`. A regular file is read on every core (see readInParts).
StatsRecordList readStatsLog(const std::string& path, ShortLineSink& shortLines);

// Throws std::runtime_error, naming the log, where it has fewer than the two data lines a run
// needs ("'log.csv' has 1 data line; at least 2 are needed").
void requireTwoDataLines(const std::string& logPath, std::size_t dataLines);

// The scan rates of the log at `logPath`, under a hash key drawn from the system; throws
// std::runtime_error, naming the log, for more records than the index can number.
ScanRateIndex indexScanRates(const std::string& logPath, const StatsRecordList& records);

// Counts the records that fall in no row of the table (a channel number out of its scan rate's
// range) and warns of them through `messages`, whatever becomes of the table or page.
std::size_t warnOfRecordsInNoRow(const std::string& logPath, const StatsRecordList& records,
                                 const ScanRateIndex& index, Messages& messages);

// Writes the header and `rows` in place of `table`, complete or not at all: the old table stays
// on any failure (see FileReplacement), which throws std::runtime_error saying what failed, and
// on a signal noted in `writing`, which throws platform::Interrupted.
void writeSummaryTable(const SummaryRows& rows, const platform::ReplacedFile& table,
                       const platform::RunState::TableWriting& writing);

// Writes the page of `shown`, the first rows of `rows`, in place of `page`, as writeSummaryTable
// writes the table.
void writePage(const view::PageFacts& facts, const SummaryRows& rows,
               const std::vector<view::PageRow>& shown, const platform::ReplacedFile& page,
               const platform::RunState::TableWriting& writing);

}  // namespace statsstats
