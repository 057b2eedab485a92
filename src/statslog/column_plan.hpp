// Which commas of a data line the parser needs, worked out from the kept columns when compiling.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "statslog/stats_record.hpp"

namespace statsstats {

inline constexpr std::size_t kCommasNeeded = kColumnCount - 1;

// For each comma (from 0), the first needed comma from it on, the one before a kept column or the
// one that ends a kept text; kNoComma when none follows.
inline constexpr std::uint16_t kNoComma = UINT16_MAX;

constexpr std::array<std::uint16_t, kCommasNeeded> planCommas(std::span<const KeptColumn> columns) {
    std::array<bool, kCommasNeeded> needed{};
    for (const KeptColumn& c : columns) {
        const auto column = static_cast<std::size_t>(c.number - 1);  // from 0
        // Column i starts after comma i - 1; the first starts the line.
        if (column > 0) needed[column - 1] = true;
        // A text runs up to its comma; a number stops by itself at the first comma.
        if (c.kind == ColumnKind::text && column < kCommasNeeded) needed[column] = true;
    }
    std::array<std::uint16_t, kCommasNeeded> next{};
    std::uint16_t nextNeeded = kNoComma;
    for (std::size_t comma = kCommasNeeded; comma-- > 0;) {
        if (needed[comma]) nextNeeded = static_cast<std::uint16_t>(comma);
        next[comma] = nextNeeded;
    }
    return next;
}

}  // namespace statsstats
