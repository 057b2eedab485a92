// The command line as a program takes it, and how each platform's users write one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace statsstats::platform {

// The arguments, the program name first: UTF-8 on Windows (whatever the system's code page),
// bytes as given elsewhere.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// What a program's first argument asks for.
enum class Request { run, help, version };

// --help, -h and --version everywhere; on Windows also the forms its users type there: /?, -?
// (which would otherwise be taken for a wildcard), /h, /help, -help and /version. Anything
// else is the program's to use.
Request requestOf(const std::string& argument);

// How a platform's users call a program and ask it for help.
struct CommandTerms {
    std::string_view programSuffix;  // after the program's name: its file, as the help names it
    std::string_view requestForms;   // the forms the usage lists, for the help and the version
};
inline constexpr CommandTerms kPosixTerms{"", "--help | -h | --version"};
inline constexpr CommandTerms kWindowsTerms{".exe", "/? | --help | -h | --version"};

// This platform's terms.
const CommandTerms& commandTerms();

// A text in each platform's terms, as help and messages speak them.
struct PlatformText {
    std::string posix;
    std::string windows;
};

// This platform's version of `text`.
const std::string& inPlatformTerms(const PlatformText& text);

}  // namespace statsstats::platform
