// Texts shaped like the numbers of a log, and an obviously correct reading of a real to check the
// tool's against.
#pragma once

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace statsstats::testing {

// The obviously-correct reading of a real: find the prefix by hand, let strtod round it. `used`
// receives how many bytes the number took.
inline float referenceReal(const std::string& text, std::size_t& used) {
    std::size_t p = 0;
    while (p < text.size() && std::strchr(" \t\n\v\f\r", text[p]) != nullptr && text[p] != 0) ++p;
    std::string prefix;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) prefix += text[p++];
    bool digit = false, point = false;
    for (; p < text.size(); ++p) {
        if (std::isdigit(static_cast<unsigned char>(text[p]))) {
            digit = true;
        } else if (text[p] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        prefix += text[p];
    }
    if (!digit) {
        used = 0;
        return 0.0f;
    }
    if (p < text.size() && std::strchr("eEdD", text[p]) != nullptr && text[p] != 0) {
        std::size_t q = p + 1;
        std::string exponent = "e";
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) exponent += text[q++];
        if (q < text.size() && std::isdigit(static_cast<unsigned char>(text[q]))) {
            while (q < text.size() && std::isdigit(static_cast<unsigned char>(text[q]))) {
                exponent += text[q++];
            }
            prefix += exponent;
            p = q;
        }
    }
    used = p;
    const double d = std::strtod(prefix.c_str(), nullptr);
    if (std::fabs(d) >= 0x1.ffffffp127) {
        return d > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(d);
}

// Random texts shaped like the numbers of a log, and like the ways they go wrong.
inline std::string randomNumberText(std::mt19937_64& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto digits = [&](int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>('0' + pick(pick(3) == 0 ? 2 : 10));
        return s;
    };
    std::string text;
    if (pick(8) == 0) text += std::string(static_cast<std::size_t>(pick(3) + 1), " \t\r"[pick(3)]);
    if (pick(2) == 0) text += "+-"[pick(2)];
    text += digits(pick(4) == 0 ? pick(30) : pick(8));
    if (pick(3) != 0) text += '.';
    text += digits(pick(4) == 0 ? pick(30) : pick(9));
    if (pick(2) == 0) {
        text += "eEdD"[pick(4)];
        if (pick(3) != 0) text += "+-"[pick(2)];
        text += digits(pick(6));
    }
    // The bytes just below '0' and just above '9', and one with the high bit, test the edges of
    // the digit test.
    const char* const tails[] = {"",  ",", ",1.5,2", "x", ".5", "e5", "\r", ",-0.25e-003,7",
                                 "/", ":", "\xb5",   "E+"};
    return text + tails[pick(12)];
}

}  // namespace statsstats::testing
