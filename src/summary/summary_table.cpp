#include "summary/summary_table.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "statistics/quantity_stats.hpp"
#include "summary/flag_summary.hpp"
#include "summary/real_format.hpp"
#include "summary/table_layout.hpp"
#include "summary/table_text.hpp"

namespace statsstats {

std::string summaryHeader() {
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

namespace {

// Either refusal of a corrupt log: `what` is the log and what is wrong with it.
std::runtime_error corruptLog(const std::string& what, std::string_view output) {
    return std::runtime_error(what + "the log looks corrupt; no " + std::string(output) +
                              " written");
}

void appendRealColumn(std::string& out, double value) {
    appendReal(out, value);
    out += ',';
}

// Each field copied by a statement of its own, at an offset known when compiling; the quantities
// side by side, a record's twelve after the one before's.
template <std::size_t... Q, std::size_t... F>
void gatherFields(std::span<const std::uint32_t> group, const StatsRecordList& records,
                  std::vector<float>& quantities,
                  std::array<std::vector<std::int32_t>, kAlarmFlags.size()>& flags,
                  std::index_sequence<Q...>, std::index_sequence<F...>) {
    constexpr std::size_t kQuantities = sizeof...(Q);
    quantities.resize(group.size() * kQuantities);
    (flags[F].resize(group.size()), ...);
    std::int32_t* const flag[] = {flags[F].data()...};
    for (std::size_t j = 0; j < group.size(); ++j) {
        const StatsRecord& record = records[group[j]];
        float* const quantity = quantities.data() + j * kQuantities;
        ((quantity[Q] = record.*kQuantityBlocks[Q].field), ...);
        ((flag[F][j] = record.*kAlarmFlags[F].field), ...);
    }
}

}  // namespace

void RowValues::gather(std::span<const std::uint32_t> group, const StatsRecordList& records) {
    gatherFields(group, records, quantities_, flags_,
                 std::make_index_sequence<kQuantityBlocks.size()>(),
                 std::make_index_sequence<kAlarmFlags.size()>());
}

RowSummary RowValues::summarise() const {
    RowSummary summary;
    static_assert(kQuantityBlocks.size() % 4 == 0, "quantities summed four at a time");
    std::array<QuantityStats, kQuantityBlocks.size()> quantityStats;
    computeQuantityStats(quantities_, quantityStats);
    for (std::size_t q = 0; q < kQuantityBlocks.size(); ++q) {
        QuantitySummary& quantity = summary.quantities[q];
        const auto [stats, trend] = quantityStats[q];
        quantity.stats = stats;
        quantity.trend = trend;
        quantity.maxAt = latestWith(stats.maximum, this->quantity(q));
        quantity.minAt = latestWith(stats.minimum, this->quantity(q));
    }
    RowFlags flags;
    for (std::size_t f = 0; f < flags.size(); ++f) flags[f] = flags_[f];
    summary.flags = summariseFlags(flags, flags_[0].size());
    return summary;
}

void appendSummaryRow(std::string& out, const SummaryRows& rows, std::size_t row,
                      const RowSummary& summary) {
    const StatsRecordList& records = rows.records();
    const std::span<const std::uint32_t> group = rows.ofRow(row);
    appendTableText(out, rows.logPath());
    out += ',';
    appendUnsigned(out, group.size());
    out += ',';
    appendRealColumn(out, rows.index().scanRates[rows.rateOf(row)]);
    appendUnsigned(out, static_cast<std::uint64_t>(rows.channelOf(row)));
    out += ',';
    // The name the channel had in its latest file; a row without records has none.
    appendTableText(out, group.empty() ? std::string_view() : records[group.back()].channelname());
    out += ',';
    std::size_t q = 0;
    for (const TableBlock& block : kTableBlocks) {
        if (block.isFlags()) {
            appendFlagSummary(out, summary.flags, group, records);
            continue;
        }
        const QuantitySummary& quantity = summary.quantities[q++];
        const DescriptiveStats& stats = quantity.stats;
        appendRealColumn(out, stats.mean);
        appendRealColumn(out, stats.maximum);
        appendTableText(out, fileAt(quantity.maxAt, group, records));
        out += ',';
        appendRealColumn(out, stats.minimum);
        appendTableText(out, fileAt(quantity.minAt, group, records));
        out += ',';
        appendRealColumn(out, stats.variance);
        appendRealColumn(out, stats.skew);
        appendRealColumn(out, stats.kurtosis);
        appendRealColumn(out, quantity.trend.yIntercept);
        appendRealColumn(out, quantity.trend.beta);
        appendRealColumn(out, quantity.trend.correlation);
    }
    out.back() = '\n';
}

void checkTableSize(std::string_view logPath, std::size_t recordCount, const ScanRateIndex& index,
                    std::string_view output) {
    const std::string log = "'" + std::string(logPath) + "'";
    std::uint64_t rows = 0;
    for (std::size_t k = 0; k < index.scanRates.size(); ++k) {
        const std::int32_t count = index.channelCounts[k];
        if (count > kMaxChannelCount) {
            throw corruptLog(log + ": scan rate " + formatReal(index.scanRates[k]) +
                                 " has a channel count of " + std::to_string(count) +
                                 ", more than " + std::to_string(kMaxChannelCount) + ": ",
                             output);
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
                         std::to_string(kMaxChannelCount) + " plus its " +
                         std::to_string(recordCount) + " records: scan rates " + named + "; ",
                     output);
}

SummaryRows::SummaryRows(std::string_view logPath, const StatsRecordList& records,
                         const ScanRateIndex& index, std::string_view output)
    : logPath_((checkTableSize(logPath, records.size(), index, output), logPath)),
      records_(records),
      index_(index),
      groups_(records, index) {}

void RowWriter::append(const SummaryRows& rows, std::size_t first, std::size_t last,
                       std::string& out) {
    for (std::size_t row = first; row < last; ++row) {
        values_.gather(rows.ofRow(row), rows.records());
        appendSummaryRow(out, rows, row, values_.summarise());
    }
}

}  // namespace statsstats
