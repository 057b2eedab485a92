// Which commas of a data line the parser needs, worked out from the kept columns when compiling.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "statslog/stats_record.hpp"

namespace statsstats {

inline constexpr std::size_t kCommasNeeded = kColumnCount - 1;

// Whether kept column i is an integer right after another kept integer column: a run of them
// (the alarm flags) is read from the start of its first column on, the others found from there.
constexpr bool continuesIntegerRun(std::span<const KeptColumn> columns, std::size_t i) {
    return i > 0 && columns[i].kind == ColumnKind::integer &&
           columns[i - 1].kind == ColumnKind::integer &&
           columns[i - 1].number + 1 == columns[i].number;
}

// The length of the run of integer columns that starts at kept column i (1 for a lone one).
constexpr std::size_t integerRunLength(std::span<const KeptColumn> columns, std::size_t i) {
    std::size_t length = 1;
    while (i + length < columns.size() && continuesIntegerRun(columns, i + length)) ++length;
    return length;
}

inline constexpr std::uint16_t kNoComma = UINT16_MAX;

// The commas (counted from 0) whose places the parser needs: the one before each kept column
// that starts a run, the one that ends a kept text, and the last, where counting ends. Every
// other comma is only counted.
struct CommaPlan {
    // For each comma, the first needed comma from it on.
    std::array<std::uint16_t, kCommasNeeded> next;
    // For each count of commas (0 to 195), the last needed comma below it; kNoComma for none.
    std::array<std::uint16_t, kCommasNeeded + 1> lastBelow;
};

constexpr CommaPlan planCommas(std::span<const KeptColumn> columns) {
    std::array<bool, kCommasNeeded> needed{};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const KeptColumn& c = columns[i];
        const auto column = static_cast<std::size_t>(c.number - 1);  // from 0
        // Column i starts after comma i - 1; the first starts the line.
        if (column > 0 && !continuesIntegerRun(columns, i)) needed[column - 1] = true;
        // A text runs up to its comma; a number stops by itself at the first comma.
        if (c.kind == ColumnKind::text && column < kCommasNeeded) needed[column] = true;
    }
    needed[kCommasNeeded - 1] = true;
    CommaPlan plan{};
    std::uint16_t nextNeeded = kNoComma;
    for (std::size_t comma = kCommasNeeded; comma-- > 0;) {
        if (needed[comma]) nextNeeded = static_cast<std::uint16_t>(comma);
        plan.next[comma] = nextNeeded;
    }
    std::uint16_t lastNeeded = kNoComma;
    for (std::size_t count = 0; count <= kCommasNeeded; ++count) {
        plan.lastBelow[count] = lastNeeded;
        if (count < kCommasNeeded && needed[count]) lastNeeded = static_cast<std::uint16_t>(count);
    }
    return plan;
}

}  // namespace statsstats
