#include "view/html_text.hpp"

#include <cstddef>
#include <cstdint>

namespace statsstats::view {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// What a byte stands for, where it is more than itself.
std::string_view reference(unsigned char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&#39;";
        case '\r':
            return "&#13;";
        case '\0':
            return kReplacement;
        default:
            return {};
    }
}

// The length of the well-formed UTF-8 sequence that starts at `at`, or, where it is broken,
// 0 minus the bytes of its maximal part (at least one), each such part to become one U+FFFD.
std::ptrdiff_t sequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // The range the second byte must lie in: it excludes overlong forms, surrogates and code
    // points beyond U+10FFFF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;  // a continuation byte, or one that never starts a sequence
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return -static_cast<std::ptrdiff_t>(k);
        const unsigned char next = byte(at + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
            return -static_cast<std::ptrdiff_t>(k);
        }
    }
    return static_cast<std::ptrdiff_t>(length);
}

}  // namespace

void appendHtmlText(std::string& out, std::string_view text) {
    std::size_t plain = 0;  // start of the bytes not yet appended, which stand for themselves
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            const std::ptrdiff_t length = sequenceAt(text, at);
            if (length > 0) {
                at += static_cast<std::size_t>(length);
                continue;
            }
            out.append(text, plain, at - plain);
            out += kReplacement;
            at += static_cast<std::size_t>(-length);
            plain = at;
            continue;
        }
        const std::string_view instead = reference(c);
        if (instead.empty()) {
            ++at;
            continue;
        }
        out.append(text, plain, at - plain);
        out += instead;
        plain = ++at;
    }
    out.append(text, plain, text.size() - plain);
}

}  // namespace statsstats::view
