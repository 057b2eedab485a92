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
std::runtime_error corruptLog(const std::string& what) {
    return std::runtime_error(what + "the log looks corrupt; no table written");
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

void RowWriter::appendRow(const SummaryRows& rows, std::size_t rate, std::int32_t channel,
                          std::span<const std::uint32_t> group, std::string& out) {
    const StatsRecordList& records = rows.records_;
    gatherFields(group, records, quantities_, flags_,
                 std::make_index_sequence<kQuantityBlocks.size()>(),
                 std::make_index_sequence<kAlarmFlags.size()>());
    appendTableText(out, rows.logPath_);
    out += ',';
    appendUnsigned(out, group.size());
    out += ',';
    appendRealColumn(out, rows.index_.scanRates[rate]);
    appendUnsigned(out, static_cast<std::uint64_t>(channel));
    out += ',';
    // The name the channel had in its latest file; a row without records has none.
    appendTableText(out, group.empty() ? std::string_view() : records[group.back()].channelname());
    out += ',';
    static_assert(kQuantityBlocks.size() % 4 == 0, "quantities summed four at a time");
    std::array<QuantityStats, kQuantityBlocks.size()> quantityStats;
    computeQuantityStats(quantities_, quantityStats);
    std::size_t q = 0;
    for (const TableBlock& block : kTableBlocks) {
        if (block.isFlags()) {
            RowFlags flags;
            for (std::size_t f = 0; f < flags.size(); ++f) flags[f] = flags_[f];
            writeFlagSummary(out, group, flags, records);
            continue;
        }
        // Quantity q's values, the first at q; none in a row without records.
        const std::span<const float> values = group.empty()
                                                  ? std::span<const float>()
                                                  : std::span<const float>(quantities_).subspan(q);
        const auto [stats, trend] = quantityStats[q++];
        const auto latestFile = [&](float extreme) {
            return latestFileWith(extreme, values, group, records, kQuantityBlocks.size());
        };
        appendRealColumn(out, stats.mean);
        appendRealColumn(out, stats.maximum);
        appendTableText(out, latestFile(stats.maximum));
        out += ',';
        appendRealColumn(out, stats.minimum);
        appendTableText(out, latestFile(stats.minimum));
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

SummaryRows::SummaryRows(std::string_view logPath, const StatsRecordList& records,
                         const ScanRateIndex& index)
    : logPath_((checkTableSize(logPath, records.size(), index), logPath)),
      records_(records),
      index_(index),
      groups_(records, index) {}

void RowWriter::append(const SummaryRows& rows, std::size_t first, std::size_t last,
                       std::string& out) {
    std::size_t rate = first < last ? rows.groups_.rateOf(first) : 0;
    for (std::size_t row = first; row < last; ++row) {
        while (rows.groups_.firstRowOf(rate + 1) <= row) ++rate;
        const auto channel = static_cast<std::int32_t>(row - rows.groups_.firstRowOf(rate));
        appendRow(rows, rate, channel, rows.groups_.ofRow(row), out);
    }
}

}  // namespace statsstats
