/*
 * The POSIX side of the argument layer: arguments pass through as bytes, and the terms and texts
 * are the POSIX ones.
 */
#include "platform/arguments.hpp"

namespace statsstats::platform {

// A POSIX file name is bytes, whatever their encoding.
std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return {argv, argv + argc};
}

Request requestOf(const std::string& argument) {
    // Exact, case-sensitive matches: -H or --Help is taken as an ordinary argument.
    if (argument == "--help" || argument == "-h") return Request::help;
    if (argument == "--version") return Request::version;
    return Request::run;
}

const CommandTerms& commandTerms() {
    return kPosixTerms;
}

const std::string& inPlatformTerms(const PlatformText& text) {
    return text.posix;
}

}  // namespace statsstats::platform
