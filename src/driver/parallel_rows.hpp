// Building the table's rows on every core.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "summary/summary_table.hpp"

namespace statsstats {

// Builds the rows of `rows` on up to `threads` threads at once, in batches of rows that share
// the work evenly, and hands them to `sink` in row order, a batch at a time.
void writeRowsInParallel(const SummaryRows& rows, std::size_t threads,
                         const std::function<void(std::string_view)>& sink);

}  // namespace statsstats
