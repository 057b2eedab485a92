// The command line as the run takes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace statsstats::platform {

// The arguments, the program name first: UTF-8 on Windows (whatever the system's code page),
// bytes as given elsewhere.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Whether the first argument asks for the help text: --help or -h, and /? on Windows.
bool asksForHelp(const std::string& argument);

// The help text, in the platform's terms: its program name, folders, command interpreter.
std::string_view helpText();

}  // namespace statsstats::platform
