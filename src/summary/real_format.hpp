// How the tool writes a real number, on the console and in the summary table alike.
#pragma once

#include <string>

namespace statsstats {

// Appends `value` in general notation with six significant digits, correctly rounded, the
// exponent with three digits (1e-005, 1.23457e+006), whatever the locale. Values that are not
// finite are named by their bits: 1.#INF, 1.#IND (0/0), 1.#QNAN, 1.#SNAN, signed when negative.
void appendReal(std::string& out, double value);

inline std::string formatReal(double value) {
    std::string text;
    appendReal(text, value);
    return text;
}

}  // namespace statsstats
