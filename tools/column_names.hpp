// The names that generated logs give their columns in the header line, and the tests' logs with
// them.
#pragma once

#include <algorithm>
#include <string>

#include "statslog/stats_record.hpp"

namespace statsstats::tools {

// The name of column `number` (counted from 1): the member's name for a kept column, "col" and
// the number for the others.
inline std::string columnName(int number) {
    const auto* const kept = std::ranges::find(kKeptColumns, number, &KeptColumn::number);
    return kept != kKeptColumns.end() ? std::string(kept->name) : "col" + std::to_string(number);
}

}  // namespace statsstats::tools
