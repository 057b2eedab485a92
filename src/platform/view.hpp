// What the page-drawing program, statsstats-view, needs of the system and says in its terms.
// One implementation per platform (view_posix.cpp, view_windows.cpp).
#pragma once

#include <string>
#include <string_view>

namespace statsstats::platform {

// The program as a user types it: statsstats-view, or statsstats-view.exe.
std::string_view viewCommand();

// The help text, in the platform's terms: its program name, folders, how the page is shown.
std::string_view viewHelpText();

// `file` (a name in the working directory, or any path) as a full path, for telling the user
// where it is; `file` itself where the system cannot say.
std::string fullPath(const std::string& file);

// Opens `file` in the user's default browser, without waiting for it: on Windows, for a program
// started by a double click, whose window closes as it ends. Returns "" or why it could not.
// Elsewhere a program runs from a shell, which sees where the page is: nothing is opened.
std::string openInBrowser(const std::string& file);

}  // namespace statsstats::platform
