// One column's text as the line parser converts it, for the tests that look at a column alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "statslog/column_conversion.hpp"

namespace statsstats::testing {

inline std::int32_t convertInt(std::string_view text) {
    std::int32_t value;
    parseIntPrefix(text.data(), text.data() + text.size(), value);
    return value;
}

// `used`, if given, receives how many bytes the number took.
inline float convertReal(std::string_view text, std::size_t* used = nullptr) {
    PendingReal pending;
    const char* const end = parseRealPrefix(text.data(), text.data() + text.size(), pending);
    if (used != nullptr) *used = static_cast<std::size_t>(end - text.data());
    return pending.round();
}

}  // namespace statsstats::testing
