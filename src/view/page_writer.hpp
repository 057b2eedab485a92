// The page: one self-contained HTML file of the log's rows, its charts inline as SVG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "summary/summary_table.hpp"
#include "view/page_model.hpp"

namespace statsstats::view {

// What the page's header says of the log and the run that made it.
struct PageFacts {
    std::string_view logPath;
    std::int64_t madeAt = 0;  // seconds since 1970-01-01 UTC
    std::string_view tool;    // the program and its version
    std::size_t dataLines = 0;
    std::size_t dataFiles = 0;
    std::uint64_t shortLines = 0;  // skipped, fewer than 196 columns
    std::size_t inNoRow = 0;       // records whose channel is in no row of the table
};

// The time as the page gives it: "2026-12-13 03:09 UTC", and for a machine, "2026-12-13T03:09:25Z".
std::string readableUtc(std::int64_t seconds);
std::string machineUtc(std::int64_t seconds);

// Writes the row's line of the overview and its section of details into the row, and lets go of
// its reduced courses: rows are written on any thread, apart from the page.
void renderPageRow(const SummaryRows& rows, const Resolution& resolution, PageRow& row);

// Writes the page of `shown`, the first rows of `rows`, each rendered, to `sink` in pieces.
void writePage(const PageFacts& facts, const SummaryRows& rows, const std::vector<PageRow>& shown,
               const std::function<void(std::string_view)>& sink);

}  // namespace statsstats::view
