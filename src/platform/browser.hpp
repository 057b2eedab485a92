// Where a file the program made is, and showing it to the user: statsstats-view's page. One
// implementation per platform (browser_posix.cpp, browser_windows.cpp).
#pragma once

#include <string>

namespace statsstats::platform {

// `file` (a name in the working directory, or any path) as a full path, for telling the user
// where it is; `file` itself where the system cannot say.
std::string fullPath(const std::string& file);

// Opens `file` in the user's default browser, without waiting for it: on Windows, for a program
// whose console window was made for it alone and closes as it ends. Throws SystemFailure, saying
// why, where it could not. Elsewhere a program runs from a shell, which sees where the page is:
// nothing is opened, and this is a failure.
void openInBrowser(const std::string& file);

}  // namespace statsstats::platform
