// One data line of a stats log, as far as the tool reports on it: the channel's identity, the
// twelve summarised quantities and the seven alarm flags.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "statslog/packed_texts.hpp"

namespace statsstats {

// A data line has this many columns; the first 195 each end at a comma.
inline constexpr int kColumnCount = 196;

// The texts a record keeps, in column order.
enum class TextField : std::uint8_t { filename, channelname };
inline constexpr std::size_t kTextFieldCount = 2;

// The numbers a record keeps, named as the log's columns are, in column order.
struct StatsNumbers {
    std::int32_t channelcount;
    float scanrate;
    std::int32_t channel;
    float cal;
    float scalefactor;
    float offset;
    float mean;
    float max;
    float min;
    float variance;
    float skew;
    float kurtosis;
    float damage;
    float psdpeakfreq;
    std::int32_t zerovarianceflag;
    std::int32_t emptyscaleflag;
    std::int32_t yellowlineflag;
    std::int32_t redlineflag;
    std::int32_t fullscaleflag;
    std::int32_t hplpvarianceflag;
    std::int32_t hplpmaxflag;
    float psd99pctfreq;
};

// A data line cut down to what the console report and the summary table read: the other 172
// columns never reach the output (docs/DESIGN.md, section 1).
struct StatsRecord : StatsNumbers {
    // Every number zero, every text empty.
    StatsRecord() : StatsNumbers{} {}
    explicit StatsRecord(ToBeFilled) {}

    std::string_view text(TextField field) const { return texts_[static_cast<std::size_t>(field)]; }
    std::string_view filename() const { return text(TextField::filename); }
    std::string_view channelname() const { return text(TextField::channelname); }

    void setTexts(const std::array<std::string_view, kTextFieldCount>& texts) {
        texts_.assign(texts);
    }

  private:
    // Room for a file name with its folders and a channel name.
    PackedTexts<kTextFieldCount, 48> texts_;
};

enum class ColumnKind : std::uint8_t {
    text,     // bytes exactly as they stand
    integer,  // 32-bit signed, saturating
    real,     // single precision
};

// A column a record keeps: where it is, its kind of value and the member that receives it.
struct KeptColumn {
    int number = 0;  // counted from 1
    ColumnKind kind = ColumnKind::text;
    std::string_view name;  // the member's name
    // Exactly one of these names the member, by its type.
    std::int32_t StatsNumbers::*integer = nullptr;
    float StatsNumbers::*real = nullptr;
    int text = -1;  // a TextField

    constexpr KeptColumn() = default;
    constexpr KeptColumn(int column, ColumnKind columnKind, std::string_view member,
                         TextField field)
        : number(column), kind(columnKind), name(member), text(static_cast<int>(field)) {}
    constexpr KeptColumn(int column, ColumnKind columnKind, std::string_view member,
                         std::int32_t StatsNumbers::*field)
        : number(column), kind(columnKind), name(member), integer(field) {}
    constexpr KeptColumn(int column, ColumnKind columnKind, std::string_view member,
                         float StatsNumbers::*field)
        : number(column), kind(columnKind), name(member), real(field) {}
};

namespace kept_columns {

using enum ColumnKind;

// clang-format off
inline constexpr std::array<KeptColumn, 24> kTable = {{
    {1,   text,    "filename",         TextField::filename},
    {2,   integer, "channelcount",     &StatsNumbers::channelcount},
    {4,   real,    "scanrate",         &StatsNumbers::scanrate},
    {13,  integer, "channel",          &StatsNumbers::channel},
    {14,  real,    "cal",              &StatsNumbers::cal},
    {15,  real,    "scalefactor",      &StatsNumbers::scalefactor},
    {16,  real,    "offset",           &StatsNumbers::offset},
    {17,  text,    "channelname",      TextField::channelname},
    {18,  real,    "mean",             &StatsNumbers::mean},
    {19,  real,    "max",              &StatsNumbers::max},
    {20,  real,    "min",              &StatsNumbers::min},
    {21,  real,    "variance",         &StatsNumbers::variance},
    {22,  real,    "skew",             &StatsNumbers::skew},
    {23,  real,    "kurtosis",         &StatsNumbers::kurtosis},
    {38,  real,    "damage",           &StatsNumbers::damage},
    {171, real,    "psdpeakfreq",      &StatsNumbers::psdpeakfreq},
    {186, integer, "zerovarianceflag", &StatsNumbers::zerovarianceflag},
    {187, integer, "emptyscaleflag",   &StatsNumbers::emptyscaleflag},
    {188, integer, "yellowlineflag",   &StatsNumbers::yellowlineflag},
    {189, integer, "redlineflag",      &StatsNumbers::redlineflag},
    {190, integer, "fullscaleflag",    &StatsNumbers::fullscaleflag},
    {191, integer, "hplpvarianceflag", &StatsNumbers::hplpvarianceflag},
    {192, integer, "hplpmaxflag",      &StatsNumbers::hplpmaxflag},
    {193, real,    "psd99pctfreq",     &StatsNumbers::psd99pctfreq},
}};
// clang-format on

// The kind written in each entry must be that of the member it names.
constexpr bool kindsMatchMembers() {
    for (const KeptColumn& c : kTable) {
        const int members = (c.integer != nullptr) + (c.real != nullptr) + (c.text >= 0);
        if (members != 1) return false;
        if ((c.kind == ColumnKind::text) != (c.text >= 0)) return false;
        if ((c.kind == ColumnKind::integer) != (c.integer != nullptr)) return false;
        if ((c.kind == ColumnKind::real) != (c.real != nullptr)) return false;
    }
    return true;
}

// Every member is filled by exactly one column: a member that no column fills would keep
// whatever its slot held.
constexpr bool eachMemberOnce() {
    std::size_t numbers = 0;
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        const KeptColumn& c = kTable[i];
        numbers += c.kind != ColumnKind::text;
        for (std::size_t j = 0; j < i; ++j) {
            const KeptColumn& d = kTable[j];
            if (c.kind != d.kind) continue;
            if (c.integer != nullptr && c.integer == d.integer) return false;
            if (c.real != nullptr && c.real == d.real) return false;
            if (c.text >= 0 && c.text == d.text) return false;
        }
    }
    return numbers * 4 == sizeof(StatsNumbers);
}

constexpr bool inColumnOrder() {
    return std::ranges::is_sorted(kTable, std::ranges::less{}, &KeptColumn::number) &&
           std::ranges::adjacent_find(kTable, {}, &KeptColumn::number) == kTable.end() &&
           kTable.front().number >= 1 && kTable.back().number <= kColumnCount;
}

constexpr std::size_t countOf(ColumnKind kind) {
    return static_cast<std::size_t>(std::ranges::count(kTable, kind, &KeptColumn::kind));
}

static_assert(kindsMatchMembers(), "each column's kind is that of its member");
static_assert(eachMemberOnce(), "each member is filled by one column");
static_assert(inColumnOrder(), "columns listed once each, in column order");
static_assert(countOf(ColumnKind::text) == kTextFieldCount);

}  // namespace kept_columns

// Every column the tool reads, in column order: the line parser is generated from this list.
inline constexpr const auto& kKeptColumns = kept_columns::kTable;

}  // namespace statsstats
