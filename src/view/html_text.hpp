// Text taken from a log, as a page shows it: the one place where it meets HTML.
#pragma once

#include <string>
#include <string_view>

namespace statsstats::view {

// Appends `text` for an element's content or a double-quoted attribute value alike (SVG titles
// included): & < > " ' become character references, so no text can open or close an element or
// an attribute. Bytes that are not UTF-8 become U+FFFD, one for each maximal part of a broken
// sequence, as a browser decodes them. NUL, which HTML cannot carry, becomes U+FFFD too; a
// carriage return is written as &#13;, which the parser keeps, where a raw one would be read as
// a line feed.
void appendHtmlText(std::string& out, std::string_view text);

inline std::string htmlText(std::string_view text) {
    std::string out;
    appendHtmlText(out, text);
    return out;
}

}  // namespace statsstats::view
