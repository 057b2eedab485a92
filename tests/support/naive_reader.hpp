// A stats log read the slow, obvious way, to check the fast reader and parser against: every
// line split at every comma, every kept column converted on its own. Shared by the tests and
// the fuzz target.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statslog/stats_record.hpp"
#include "statslog/stats_record_list.hpp"
#include "support/conversions.hpp"

namespace statsstats::testing {

// The columns of a line, held in place, so that splitting a line takes no memory.
struct LineColumns {
    std::array<std::string_view, kColumnCount> text;
    std::size_t count = 0;
};

// Splits `line` at every comma, except that column 196 takes the rest of the line, commas
// included.
inline void splitColumns(std::string_view line, LineColumns& columns) {
    columns.count = 0;
    const char* start = line.data();
    const char* const end = line.data() + line.size();
    for (;;) {
        const auto* const comma = static_cast<const char*>(
            start == end ? nullptr
                         : std::memchr(start, ',', static_cast<std::size_t>(end - start)));
        if (comma == nullptr || columns.count + 1 == static_cast<std::size_t>(kColumnCount)) {
            columns.text[columns.count++] =
                std::string_view(start, static_cast<std::size_t>(end - start));
            return;
        }
        columns.text[columns.count++] =
            std::string_view(start, static_cast<std::size_t>(comma - start));
        start = comma + 1;
    }
}

// The record of a line split into its columns, or nothing for fewer than 196 columns.
inline std::optional<StatsRecord> naiveRecord(const LineColumns& columns) {
    if (columns.count < static_cast<std::size_t>(kColumnCount)) return std::nullopt;
    StatsRecord record;
    std::array<std::string_view, kTextFieldCount> texts;
    for (const KeptColumn& c : kKeptColumns) {
        const std::string_view text = columns.text[static_cast<std::size_t>(c.number - 1)];
        switch (c.kind) {
            case ColumnKind::text:
                texts[static_cast<std::size_t>(c.text)] = text;
                break;
            case ColumnKind::integer:
                record.*c.integer = convertInt(text);
                break;
            case ColumnKind::real:
                record.*c.real = convertReal(text);
                break;
        }
    }
    record.setTexts(texts);
    return record;
}

// The record of a line (without its line feed), or nothing for a line of fewer than 196
// columns.
inline std::optional<StatsRecord> naiveRecord(std::string_view line) {
    LineColumns columns;
    splitColumns(line, columns);
    return naiveRecord(columns);
}

// How two records differ, or "" when every kept field holds the same bits.
inline std::string recordDifference(const StatsRecord& a, const StatsRecord& b) {
    for (const KeptColumn& c : kKeptColumns) {
        bool same = true;
        switch (c.kind) {
            case ColumnKind::text:
                same = a.text(static_cast<TextField>(c.text)) ==
                       b.text(static_cast<TextField>(c.text));
                break;
            case ColumnKind::integer:
                same = a.*c.integer == b.*c.integer;
                break;
            case ColumnKind::real:
                same = std::bit_cast<std::uint32_t>(a.*c.real) ==
                       std::bit_cast<std::uint32_t>(b.*c.real);
                break;
        }
        if (!same) return "column " + std::to_string(c.number) + " (" + std::string(c.name) + ")";
    }
    return "";
}

// How a short line is listed, by the naive reading and by whoever collects the fast reader's.
inline std::string shortLineText(std::uint64_t lineNumber, std::size_t columns) {
    return std::to_string(lineNumber) + ":" + std::to_string(columns);
}

struct NaiveLog {
    std::vector<StatsRecord> records;
    std::vector<std::string> shortLines;  // "line:columns", the header being line 1
};

// A whole log: the first line is the header; lines end at a line feed, the last one possibly
// without; empty lines and lines of a lone carriage return are skipped; lines of fewer than 196
// columns are short. Nothing is read of a log that starts with a UTF-16 byte order mark.
inline NaiveLog naiveReadLog(std::string_view bytes) {
    NaiveLog log;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return log;
    LineColumns columns;
    std::uint64_t number = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (++number == 1 || line.empty() || line == "\r") continue;
        splitColumns(line, columns);
        if (std::optional<StatsRecord> record = naiveRecord(columns)) {
            log.records.push_back(std::move(*record));
        } else {
            log.shortLines.push_back(shortLineText(number, columns.count));
        }
    }
    return log;
}

// How the fast reader's records and short lines differ from the naive reading of the same
// bytes, or "" where they do not.
inline std::string readingDifference(const StatsRecordList& records,
                                     const std::vector<std::string>& shortLines,
                                     const NaiveLog& naive) {
    if (records.size() != naive.records.size()) {
        return std::to_string(records.size()) + " records, the naive reading " +
               std::to_string(naive.records.size());
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string difference = recordDifference(records[i], naive.records[i]);
        if (!difference.empty()) return "record " + std::to_string(i) + ": " + difference;
    }
    if (shortLines != naive.shortLines) return "other short lines than the naive reading";
    return "";
}

}  // namespace statsstats::testing
