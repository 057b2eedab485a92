// The alarm-flag columns of a summary row.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "statslog/stats_record_list.hpp"
#include "summary/table_layout.hpp"

namespace statsstats {

// The flags of one row's records, one list per flag of kAlarmFlags, each in log order.
using RowFlags = std::array<std::span<const std::int32_t>, kAlarmFlags.size()>;

// The file of the row's latest record whose value (one per record of `group`, the one of record
// group[j] at values[j * stride]) is exactly `wanted`, or "none": the file named for an extreme
// or a raised flag.
template <class T>
std::string_view latestFileWith(T wanted, std::span<const T> values,
                                std::span<const std::uint32_t> group,
                                const StatsRecordList& records, std::size_t stride = 1) {
    for (std::size_t j = group.size(); j-- > 0;) {
        if (values[j * stride] == wanted) return records[group[j]].filename();
    }
    return "none";
}

// Writes the flag block, each column followed by a comma: the sum of all flags of all records,
// modulo 2^32 and unsigned (-1 reads 4294967295), then for each flag the latest file with a 1.
void writeFlagSummary(std::string& out, std::span<const std::uint32_t> group, const RowFlags& flags,
                      const StatsRecordList& records);

}  // namespace statsstats
