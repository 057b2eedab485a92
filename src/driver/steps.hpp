// The working steps of a run, each the pure work of its folder joined to what it needs of the
// system: the log read from its file, the table's rows put in place of the old table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "grouping/scan_rate_index.hpp"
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

// The scan rates of the log at `logPath`; throws std::runtime_error, naming it, for a log of
// more records than the index can number.
ScanRateIndex indexScanRates(const std::string& logPath, const StatsRecordList& records);

// Checks the table's size before the disk is touched, then writes the table to `tableFile`,
// complete or not at all, the old table kept on any failure (see replaceTableFile). Throws
// std::runtime_error saying what failed. Returns the signal that interrupted the writing, or 0.
int writeSummaryTable(std::string_view logPath, const StatsRecordList& records,
                      const ScanRateIndex& index, const std::string& tableFile);

}  // namespace statsstats
