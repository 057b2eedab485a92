// The blocks of columns that follow a channel's identity in a summary row, in table order: one
// per summarised quantity and one for the alarm flags. The header and the rows follow this list.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "statslog/stats_record.hpp"

namespace statsstats {

// A quantity's block names its columns from two stems: "meanof" + plural, "max" + singular +
// "filename", and so on. The flag block has no field.
struct TableBlock {
    float StatsNumbers::*field = nullptr;
    std::string_view singular;
    std::string_view plural;

    constexpr bool isFlags() const { return field == nullptr; }
};

// An alarm flag of the flag block: its column names the latest file that raised it.
struct AlarmFlag {
    std::int32_t StatsNumbers::*field;
    std::string_view name;
};

namespace table_layout {

inline constexpr TableBlock kFlagBlock{};

// clang-format off
inline constexpr std::array<TableBlock, 13> kBlocks = {{
    {&StatsNumbers::mean,         "mean",         "means"},
    {&StatsNumbers::max,          "max",          "maxes"},
    {&StatsNumbers::min,          "min",          "mins"},
    {&StatsNumbers::variance,     "variance",     "variances"},
    {&StatsNumbers::skew,         "skew",         "skews"},
    {&StatsNumbers::kurtosis,     "kurtosis",     "kurtosi"},
    {&StatsNumbers::cal,          "cal",          "cals"},
    {&StatsNumbers::psdpeakfreq,  "psdpeakfreq",  "psdpeakfreqs"},
    {&StatsNumbers::scalefactor,  "scalefactor",  "scalefactors"},
    {&StatsNumbers::offset,       "offset",       "offsets"},
    {&StatsNumbers::damage,       "damage",       "damage"},
    kFlagBlock,
    {&StatsNumbers::psd99pctfreq, "psd99pctfreq", "psd99pctfreqs"},
}};

inline constexpr std::array<AlarmFlag, 7> kFlags = {{
    {&StatsNumbers::zerovarianceflag, "zerovarianceflag"},
    {&StatsNumbers::emptyscaleflag,   "emptyscaleflag"},
    {&StatsNumbers::yellowlineflag,   "yellowlineflag"},
    {&StatsNumbers::redlineflag,      "redlineflag"},
    {&StatsNumbers::fullscaleflag,    "fullscaleflag"},
    {&StatsNumbers::hplpvarianceflag, "hplpvarianceflag"},
    {&StatsNumbers::hplpmaxflag,      "hplpmaxflag"},
}};
// clang-format on

// A field summarised twice would leave another one out.
template <class Entry, std::size_t N>
constexpr bool fieldsDistinct(const std::array<Entry, N>& entries) {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (entries[i].field != nullptr && entries[i].field == entries[j].field) return false;
        }
    }
    return true;
}

static_assert(std::ranges::count_if(kBlocks, &TableBlock::isFlags) == 1, "one flag block");
static_assert(fieldsDistinct(kBlocks) && fieldsDistinct(kFlags));

}  // namespace table_layout

inline constexpr const auto& kTableBlocks = table_layout::kBlocks;
inline constexpr const auto& kAlarmFlags = table_layout::kFlags;

// The quantity blocks alone, in table order.
inline constexpr auto kQuantityBlocks = [] {
    std::array<TableBlock, kTableBlocks.size() - 1> quantities{};
    std::size_t q = 0;
    for (const TableBlock& block : kTableBlocks) {
        if (!block.isFlags()) quantities[q++] = block;
    }
    return quantities;
}();

}  // namespace statsstats
