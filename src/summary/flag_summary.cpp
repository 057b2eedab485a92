#include "summary/flag_summary.hpp"

#include "summary/table_text.hpp"

namespace statsstats {

FlagSummary summariseFlags(const RowFlags& flags, std::size_t recordCount) {
    FlagSummary summary;
    for (std::size_t i = 0; i < recordCount; ++i) {
        for (const auto& flag : flags) summary.sum += static_cast<std::uint32_t>(flag[i]);
    }
    for (std::size_t f = 0; f < flags.size(); ++f) {
        summary.lastRaisedAt[f] = latestWith(1, flags[f]);
    }
    return summary;
}

void appendFlagSummary(std::string& out, const FlagSummary& summary,
                       std::span<const std::uint32_t> group, const StatsRecordList& records) {
    appendUnsigned(out, summary.sum);
    out += ',';
    for (const std::size_t at : summary.lastRaisedAt) {
        appendTableText(out, fileAt(at, group, records));
        out += ',';
    }
}

}  // namespace statsstats
