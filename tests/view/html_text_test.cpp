/*
 * Checks htmlText, which readies log text for element and attribute content. The five markup
 * characters become entities and a carriage return becomes &#13;. NUL and each maximal part of
 * ill-formed UTF-8 become U+FFFD, while valid UTF-8 passes unchanged.
 */
#include "view/html_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace statsstats::view {
namespace {

// The UTF-8 bytes of U+FFFD, held as a std::string so cases can join it with +.
const std::string kFffd = "\xEF\xBF\xBD";

// Text from a log can neither open an element nor leave an attribute, and reads as the browser
// would read the bytes themselves: each maximal part of a broken UTF-8 sequence one U+FFFD.
TEST(HtmlText, EscapesMarkupAndReplacesWhatIsNotUtf8) {
    const struct {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "run0521_0000.dat", "run0521_0000.dat"},
        {"empty", "", ""},
        {"an element", "<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"an attribute's end", "x\" onmouseover=\"alert(1)", "x&quot; onmouseover=&quot;alert(1)"},
        {"single quotes and ampersands", "a&b 'c' &amp;", "a&amp;b &#39;c&#39; &amp;amp;"},
        {"commas and spaces stay", " a, b ", " a, b "},
        {"a carriage return is kept as one", "a\rb\nc\td", "a&#13;b\nc\td"},
        {"NUL", std::string("a\0b", 3), "a" + kFffd + "b"},
        {"UTF-8 stays", "Messdaten-Ü/日本 😀", "Messdaten-Ü/日本 😀"},
        {"a lone continuation byte", "a\x80z", "a" + kFffd + "z"},
        {"a byte that starts nothing", "\xFF\xFE", kFffd + kFffd},
        {"an overlong slash", "\xC0\xAF", kFffd + kFffd},
        {"an overlong three-byte form", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        {"a surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"cut short at the end", "\xE6\x97", kFffd},
        {"cut short by ASCII", "\xE6\x97<", kFffd + "&lt;"},
        {"a four-byte form cut short", "\xF0\x9F\x98!", kFffd + "!"},
        {"a lead byte alone at the end", "ok\xC2", "ok" + kFffd},
        {"good, then cut short", "\xE2\x82\xAC\xE2\x82", "€" + kFffd},
        {"C1 controls are characters", "\xC2\x80", "\xC2\x80"},
    };
    // A valid but short prefix costs one U+FFFD, even when ASCII cuts it. A byte outside the range
    // its lead allows next (E0 then 80, ED then A0, F4 then 90) ends the part, so each of those
    // bytes is replaced alone.
    for (const auto& c : cases) EXPECT_EQ(htmlText(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace statsstats::view
