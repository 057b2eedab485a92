// The command line as the run takes it.
#pragma once

#include <string>
#include <vector>

namespace statsstats::platform {

// The arguments, the program name first: UTF-8 on Windows (whatever the system's code page),
// bytes as given elsewhere.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace statsstats::platform
