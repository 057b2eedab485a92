// The working steps of a run, each the pure work of its folder joined to what it needs of the
// system: the log read from its file, the table's rows put in place of the old table.
#pragma once

#include <cstddef>
#include <string>

#include "grouping/scan_rate_index.hpp"
#include "platform/file_replacement.hpp"
#include "platform/run_state.hpp"
#include "statslog/read_stats_log.hpp"
#include "summary/summary_table.hpp"

namespace statsstats {

// One thread per core (a build may set fewer, for measuring).
std::size_t threadsToUse();

// Reads the log at `path` (a file or a pipe) into a list of records in log order. Throws
// std::runtime_error, naming the path and the reason, when the log cannot be opened or read, is
// a device or socket, is UTF-16 text, or has a line longer than StatsLogReader::kMaxLineBytes.
// Short lines go to `shortLines`. A regular file is read on every core (see readInParts).
StatsRecordList readStatsLog(const std::string& path, ShortLineSink& shortLines);

// The scan rates of the log at `logPath`, under a hash key drawn from the system; throws
// std::runtime_error, naming the log, for more records than the index can number.
ScanRateIndex indexScanRates(const std::string& logPath, const StatsRecordList& records);

// Writes the header and `rows` in place of `table`, complete or not at all: the old table stays
// on any failure (see FileReplacement), which throws std::runtime_error saying what failed, and
// on a signal noted in `writing`, which throws platform::Interrupted.
void writeSummaryTable(const SummaryRows& rows, const platform::ReplacedFile& table,
                       const platform::RunState::TableWriting& writing);

}  // namespace statsstats
