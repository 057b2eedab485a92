#include "summary/summary_table.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "grouping/channel_groups.hpp"
#include "statistics/quantity_stats.hpp"
#include "summary/flag_summary.hpp"
#include "summary/real_format.hpp"
#include "summary/table_layout.hpp"
#include "summary/table_text.hpp"

namespace statsstats {
namespace {

std::string headerLine() {
    std::string header = "intputfile,numfiles,scanrate,channel,channelname,";
    for (const TableBlock& block : kTableBlocks) {
        if (block.isFlags()) {
            header += "sumofflags,";
            for (const AlarmFlag& flag : kAlarmFlags)
                header += "last" + std::string(flag.name) + "file,";
            continue;
        }
        const std::string p(block.plural);
        const std::string s(block.singular);
        header += "meanof" + p + ",maxof" + p + ",max" + s + "filename,minof" + p + ",min" + s +
                  "filename,varianceof" + p + ",skewof" + p + ",kurtosisof" + p + ",lryintof" + p +
                  ",lrbetaof" + p + ",lrcorrelationof" + p + ",";
    }
    header.back() = '\n';
    return header;
}

// Either refusal of a corrupt log: `what` is the log and what is wrong with it.
std::runtime_error corruptLog(const std::string& what) {
    return std::runtime_error(what + "the log looks corrupt; no table written");
}

void appendRealColumn(std::string& out, double value) {
    appendReal(out, value);
    out += ',';
}

// The quantities and flags of one row's records, each a list in log order. Every row reuses the
// lists: on these machines, fresh memory costs more than the gathering.
class RowColumns {
  public:
    void gather(std::span<const std::uint32_t> group, const StatsRecordList& records) {
        for (auto& values : quantities_) values.resize(group.size());
        for (auto& values : flags_) values.resize(group.size());
        gatherFields(group, records, std::make_index_sequence<kQuantityBlocks.size()>(),
                     std::make_index_sequence<kAlarmFlags.size()>());
    }

    std::span<const float> quantity(std::size_t q) const { return quantities_[q]; }
    RowFlags flags() const {
        RowFlags row;
        for (std::size_t f = 0; f < row.size(); ++f) row[f] = flags_[f];
        return row;
    }

  private:
    // Each field copied by a statement of its own, at an offset known when compiling.
    template <std::size_t... Q, std::size_t... F>
    void gatherFields(std::span<const std::uint32_t> group, const StatsRecordList& records,
                      std::index_sequence<Q...>, std::index_sequence<F...>) {
        float* const quantities[] = {quantities_[Q].data()...};
        std::int32_t* const flags[] = {flags_[F].data()...};
        for (std::size_t j = 0; j < group.size(); ++j) {
            const StatsRecord& record = records[group[j]];
            ((quantities[Q][j] = record.*kQuantityBlocks[Q].field), ...);
            ((flags[F][j] = record.*kAlarmFlags[F].field), ...);
        }
    }

    std::array<std::vector<float>, kQuantityBlocks.size()> quantities_;
    std::array<std::vector<std::int32_t>, kAlarmFlags.size()> flags_;
};

void appendRow(std::string& out, std::string_view logPath, float rate, std::int32_t channel,
               const ChannelGroups& groups, RowColumns& columns, const StatsRecordList& records) {
    const std::span<const std::uint32_t> group = groups.ofChannel(channel);
    columns.gather(group, records);
    appendTableText(out, logPath);
    out += ',';
    appendUnsigned(out, group.size());
    out += ',';
    appendRealColumn(out, rate);
    appendUnsigned(out, static_cast<std::uint64_t>(channel));
    out += ',';
    // The name the channel had in its latest file; a row without records has none.
    appendTableText(out, group.empty() ? std::string_view() : records[group.back()].channelname());
    out += ',';
    std::size_t q = 0;
    for (const TableBlock& block : kTableBlocks) {
        if (block.isFlags()) {
            writeFlagSummary(out, group, columns.flags(), records);
            continue;
        }
        const std::span<const float> values = columns.quantity(q++);
        const auto [stats, trend] = computeQuantityStats(values);
        appendRealColumn(out, stats.mean);
        appendRealColumn(out, stats.maximum);
        appendTableText(out, latestFileWith(stats.maximum, values, group, records));
        out += ',';
        appendRealColumn(out, stats.minimum);
        appendTableText(out, latestFileWith(stats.minimum, values, group, records));
        out += ',';
        appendRealColumn(out, stats.variance);
        appendRealColumn(out, stats.skew);
        appendRealColumn(out, stats.kurtosis);
        appendRealColumn(out, trend.yIntercept);
        appendRealColumn(out, trend.beta);
        appendRealColumn(out, trend.correlation);
    }
    out.back() = '\n';
}

}  // namespace

void checkTableSize(std::string_view logPath, std::size_t recordCount, const ScanRateIndex& index) {
    const std::string log = "'" + std::string(logPath) + "'";
    std::uint64_t rows = 0;
    for (std::size_t k = 0; k < index.scanRates.size(); ++k) {
        const std::int32_t count = index.channelCounts[k];
        if (count > kMaxChannelCount) {
            throw corruptLog(log + ": scan rate " + formatReal(index.scanRates[k]) +
                             " has a channel count of " + std::to_string(count) + ", more than " +
                             std::to_string(kMaxChannelCount) + ": ");
        }
        rows += static_cast<std::uint64_t>(std::max(count, 0));
    }
    if (rows <= kMaxChannelCount + recordCount) return;
    // Name the rates that ask for the most rows.
    std::vector<std::size_t> rates(index.scanRates.size());
    for (std::size_t k = 0; k < rates.size(); ++k) rates[k] = k;
    std::stable_sort(rates.begin(), rates.end(), [&](std::size_t a, std::size_t b) {
        return index.channelCounts[a] > index.channelCounts[b];
    });
    constexpr std::size_t kNamed = 3;
    std::string named;
    for (std::size_t i = 0; i < std::min(kNamed, rates.size()); ++i) {
        named += (i == 0 ? "" : ", ") + formatReal(index.scanRates[rates[i]]) + " (" +
                 std::to_string(index.channelCounts[rates[i]]) + " channels)";
    }
    if (rates.size() > kNamed) named += " and " + std::to_string(rates.size() - kNamed) + " more";
    throw corruptLog(log + " asks for a table of " + std::to_string(rows) + " rows, more than " +
                     std::to_string(kMaxChannelCount) + " plus its " + std::to_string(recordCount) +
                     " records: scan rates " + named + "; ");
}

SummaryCounts buildSummaryTable(std::string_view logPath, const StatsRecordList& records,
                                const ScanRateIndex& index, const TableSink& sink,
                                std::size_t pieceBytes) {
    checkTableSize(logPath, records.size(), index);
    SummaryCounts counts;
    std::string out = headerLine();
    // Room for the row that takes a piece past pieceBytes, so that the text seldom moves.
    out.reserve(2 * pieceBytes);
    const RecordsByRate byRate(index);
    ChannelGroups groups;
    RowColumns columns;
    for (std::size_t k = 0; k < index.scanRates.size(); ++k) {
        const std::int32_t channelCount = index.channelCounts[k];
        groups.build(byRate.ofRate(k), records, channelCount);
        counts.recordsInNoRow += groups.ungrouped();
        for (std::int32_t channel = 0; channel < channelCount; ++channel) {
            appendRow(out, logPath, index.scanRates[k], channel, groups, columns, records);
            ++counts.rows;
            if (out.size() >= pieceBytes) {
                sink(out);
                out.clear();
            }
        }
    }
    sink(out);
    return counts;
}

}  // namespace statsstats
