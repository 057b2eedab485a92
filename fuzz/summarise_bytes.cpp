#include "summarise_bytes.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "grouping/scan_rate_index.hpp"
#include "statslog/read_stats_log.hpp"
#include "summary/summary_table.hpp"
#include "support/naive_reader.hpp"
#include "support/reader_feed.hpp"

namespace statsstats::fuzz {
namespace {

// Larger tables are skipped here only to keep each input quick; the tool itself writes them.
// Every row is made the same way, and an input of 8 KB holds some twenty records at most: 64
// rows hold all the rows with records and empty ones besides. The fuzzer drives inputs
// towards the largest table allowed, and under the sanitizers each row costs some ten
// microseconds.
constexpr std::int64_t kMaxRows = 64;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// Whether the summary must refuse the log rather than write its table: a channel count above
// the limit, or rows out of all proportion to the records.
bool tableRefused(const ScanRateIndex& index, std::size_t recordCount, std::int64_t rows) {
    for (const std::int32_t count : index.channelCounts) {
        if (count > kMaxChannelCount) return true;
    }
    return rows > kMaxChannelCount + static_cast<std::int64_t>(recordCount);
}

}  // namespace

void summariseBytes(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // One list for every input: its chunk is allocated once.
    static StatsRecordList records;
    records.clear();
    std::vector<std::string> shortLines;
    // The first byte chooses the block size, so that lines are split across blocks every way,
    // and a small buffer, so that long lines make it grow.
    const std::size_t block = size == 0 ? 1 : 1 + data[0] % 64;
    StatsLogReader reader(
        records,
        [&](const ShortLine& line) {
            shortLines.push_back(testing::shortLineText(line.lineNumber, line.columns));
        },
        256);
    // The second byte chooses the comma scan (of those the processor runs), so that each is held
    // to the naive reading.
    constexpr CommaScan kScans[] = {CommaScan::avx2, CommaScan::sse2, CommaScan::portable};
    reader.useCommaScan(kScans[size < 2 ? 0 : data[1] % std::size(kScans)]);
    check(testing::feedInBlocks(reader, bytes, block),
          "the reader always has room below its line limit");

    // The same records and short lines as reading the bytes the slow, obvious way.
    const testing::NaiveLog naive = testing::naiveReadLog(bytes);
    const std::string difference = testing::readingDifference(records, shortLines, naive);
    if (!difference.empty()) std::fprintf(stderr, "%s\n", difference.c_str());
    check(difference.empty(), "the same records and short lines as the naive reading");

    // Without records there is no rate to index, and the table is its header alone: the same
    // for every such input.
    if (records.empty()) return;

    // Any key: the index is the same whatever the key, and a fixed one keeps inputs reproducible.
    const ScanRateIndex index = buildScanRateIndex(records, 0x243F6A8885A308D3);
    check(index.rateOfRecord.size() == records.size(), "every record has a rate");
    std::int64_t rows = 0;
    for (const std::int32_t count : index.channelCounts) rows += std::max(count, 0);
    const bool refused = tableRefused(index, records.size(), rows);
    // A refusal comes before any row is made, so it is tried however many rows are asked for.
    if (rows > kMaxRows && !refused) return;

    try {
        const SummaryRows summary("fuzz,log.csv", records, index);
        check(!refused, "a refused table has no rows");
        check(summary.size() == static_cast<std::size_t>(rows), "one row per rate and channel");
        // In ranges of a few rows, as the threads of the tool take them.
        RowWriter writer;
        std::string table;
        const std::size_t step = 1 + size % 5;
        for (std::size_t row = 0; row < summary.size(); row += step) {
            writer.append(summary, row, std::min(row + step, summary.size()), table);
        }
        // Texts can hold a carriage return but never a line feed, so lines are rows exactly.
        std::size_t newlines = 0;
        // Found by memchr: std::count would trace a comparison for every byte.
        for (std::size_t at = table.find('\n'); at != std::string::npos;
             at = table.find('\n', at + 1)) {
            ++newlines;
        }
        check(newlines == summary.size(), "one line per row");
    } catch (const std::runtime_error&) {
        check(refused, "only a corrupt channel count is refused");
    }
}

}  // namespace statsstats::fuzz
