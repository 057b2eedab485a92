// The alarm-flag columns of a summary row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "statslog/stats_record_list.hpp"
#include "summary/table_layout.hpp"

namespace statsstats {

// The flags of one row's records, one list per flag of kAlarmFlags, each in log order.
using RowFlags = std::array<std::span<const std::int32_t>, kAlarmFlags.size()>;

// A place in a row's records that no record holds: a file column that names "none".
inline constexpr std::size_t kNoRecord = SIZE_MAX;

// The place of the row's latest record whose value (one per record of the row: a span, or a
// quantity's StridedValues) is exactly `wanted`, or kNoRecord: the record named for an extreme
// or a raised flag.
template <class T, class Values>
std::size_t latestWith(T wanted, const Values& values) {
    for (std::size_t j = values.size(); j-- > 0;) {
        if (values[j] == wanted) return j;
    }
    return kNoRecord;
}

// The file of the record at place `at` of the row `group`, or "none".
inline std::string_view fileAt(std::size_t at, std::span<const std::uint32_t> group,
                               const StatsRecordList& records) {
    return at == kNoRecord ? std::string_view("none") : records[group[at]].filename();
}

// The flag block's values: the sum of all flags of all records, modulo 2^32, and for each flag
// the place of the latest record with a 1.
struct FlagSummary {
    std::uint32_t sum = 0;
    std::array<std::size_t, kAlarmFlags.size()> lastRaisedAt{};
};

FlagSummary summariseFlags(const RowFlags& flags, std::size_t recordCount);

// Writes the flag block, each column followed by a comma: the sum, unsigned (-1 reads
// 4294967295), then for each flag the latest file with a 1.
void appendFlagSummary(std::string& out, const FlagSummary& summary,
                       std::span<const std::uint32_t> group, const StatsRecordList& records);

inline void writeFlagSummary(std::string& out, std::span<const std::uint32_t> group,
                             const RowFlags& flags, const StatsRecordList& records) {
    appendFlagSummary(out, summariseFlags(flags, group.size()), group, records);
}

}  // namespace statsstats
