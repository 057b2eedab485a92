// Builds stats-log lines for tests: every column defaults to a fixed value, and a test names
// only the columns it cares about.
#pragma once

#include <array>
#include <initializer_list>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "statslog/parse_line.hpp"
#include "statslog/stats_record.hpp"
#include "statslog/stats_record_list.hpp"
#include "tools/column_names.hpp"

namespace statsstats::testing {

using tools::columnName;

// A key for the scan-rate index's hash: the index is the same whatever the key.
inline constexpr std::uint64_t kAnyHashKey = 0x243F6A8885A308D3;

inline std::string headerLine() {
    std::string line;
    for (int column = 1; column <= kColumnCount; ++column) line += columnName(column) + ",";
    line.back() = '\n';
    return line;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// One data line of 196 columns, with its line feed. Columns are named as in headerLine() (the
// member's name, or "colN"). Unnamed columns hold "0", or for the two kept texts their own
// name; named ones hold the given text verbatim.
inline std::string dataLine(const Fields& fields) {
    std::map<std::string, std::string> given;
    for (const auto& [name, value] : fields) given[name] = value;
    std::string line;
    std::size_t used = 0;
    for (int column = 1; column <= kColumnCount; ++column) {
        const std::string name = columnName(column);
        const auto it = given.find(name);
        if (it != given.end()) {
            ++used;
            line += it->second;
        } else {
            line += name == "filename" || name == "channelname" ? name : "0";
        }
        line += ',';
    }
    if (used != given.size()) throw std::invalid_argument("dataLine: unknown column name");
    line.back() = '\n';
    return line;
}

// A line (without its line feed) of `columns` columns of every width and shape, so that kept
// columns and their commas fall anywhere in the scan's 64-byte blocks, and numbers of every shape
// stand side by side; the alarm flags mostly 0, as in a log, so that their run is read in one go.
inline std::string randomDataLine(std::mt19937_64& random, std::size_t columns) {
    static const std::string kTexts[] = {"-52.83261",
                                         "1.038025e-006",
                                         "0.07041157",
                                         "51200",
                                         "",
                                         "x",
                                         " 7.5",
                                         "1e-40",
                                         "-0",
                                         "1e39",
                                         "0.1234567890123456789",
                                         "12345678",
                                         "3.5d2",
                                         "+.5",
                                         "16",
                                         "0",
                                         "1",
                                         "-2147483649",
                                         "1" + std::string(90, '0'),
                                         "Strain 12",
                                         std::string(70, 'n'),
                                         "2147483647",
                                         "5.",
                                         "\r"};
    std::string line;
    for (std::size_t c = 0; c < columns; ++c) {
        const bool flag = c >= 185 && c < 192 && random() % 4 != 0;
        line += flag ? std::string("0") : kTexts[random() % std::size(kTexts)];
        line += ',';
    }
    line.pop_back();
    return line;
}

// A line (without its line feed) of a random kind, as a log may hold anything: mostly data lines
// of 190 to 200 columns, and blank lines, carriage returns, long lines without a comma, lines of
// only commas, lines of a thousand columns.
inline std::string randomLine(std::mt19937_64& random) {
    switch (random() % 12) {
        case 0:
            return "";
        case 1:
            return "\r";
        case 2:
            return std::string(random() % 300, 'z');
        case 3:
            return std::string(random() % 300, ',');
        default:
            return randomDataLine(random, random() % 8 == 0 ? 1000 : 190 + random() % 11);
    }
}

// `count` copies of the same data line.
inline std::string lines(std::size_t count, const Fields& fields) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += dataLine(fields);
    return text;
}

// Appends the record of a whole line (with its line feed), as the reader stores it.
inline void appendRecord(StatsRecordList& records, const std::string& line) {
    if (parseStatsLine(std::string_view(line).substr(0, line.size() - 1), records.recordToFill()) !=
        static_cast<std::size_t>(kColumnCount)) {
        throw std::invalid_argument("appendRecord: short line");
    }
    records.appendFilledRecord();
}

// The records of whole lines, as the tool keeps them for its summary.
inline StatsRecordList recordsOf(std::initializer_list<std::string> lines) {
    StatsRecordList records;
    for (const std::string& line : lines) appendRecord(records, line);
    return records;
}

// Records with the given scan rate, channel count and channel, as parsed from a log.
inline StatsRecordList recordsWith(std::initializer_list<std::array<const char*, 3>> rows) {
    StatsRecordList records;
    for (const auto& [rate, count, channel] : rows) {
        appendRecord(records,
                     dataLine({{"scanrate", rate}, {"channelcount", count}, {"channel", channel}}));
    }
    return records;
}

}  // namespace statsstats::testing
