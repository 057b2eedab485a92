// The page's own style and script, inline in every page and allowed by their hashes alone.
#pragma once

#include <string_view>

namespace statsstats::view {

std::string_view pageStyle();

// Adds sorting and filtering to a page that reads whole without it. Its state (filters, order)
// is read from and written to the address's fragment, so that a view can be bookmarked:
// #q=strain&rate=1&alarms=1&sort=-q3 (q: a channel's number or part of its name; rate: a scan
// rate's place; sort: channel, name, files, alarms or qN, the r² of quantity N; "-" descending).
// It reads everything from the page's elements and writes no markup.
std::string_view pageScript();

}  // namespace statsstats::view
