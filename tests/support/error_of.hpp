// What a failure says, for tests that check messages word for word.
#pragma once

#include <stdexcept>
#include <string>

namespace statsstats::testing {

// The message of the std::runtime_error that `what` throws, or "no error".
template <class What>
std::string errorOf(What what) {
    try {
        what();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace statsstats::testing
