#include "platform/arguments.hpp"

namespace statsstats::platform {

// A POSIX file name is bytes, whatever their encoding.
std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

}  // namespace statsstats::platform
