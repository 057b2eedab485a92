// Standard output and standard error as the run writes its text to them. One implementation
// per platform (console_posix.cpp, console_windows.cpp).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace statsstats::platform {

// A standard stream that takes UTF-8 text. Into a file or a pipe its bytes go as they are. A
// Windows console is handed the characters themselves, so that any name shows right whatever
// the console's code page; the line feeds end lines there as they do in a file.
class ConsoleStream {
  public:
    explicit ConsoleStream(std::FILE* stream);

    // Each throws SystemFailure, saying why the text could not be written.
    void write(std::string_view text);
    void flush();

  private:
    std::FILE* stream_;
    [[maybe_unused]] void* console_ = nullptr;  // the console's handle, where the stream is one
};

// Whether the process runs in a console that was made for it alone: on Windows, a double click
// in Explorer or a file dropped onto the program, where the window closes as the process ends.
// Started from a shell (cmd.exe, PowerShell, a batch file) or with no console, and always
// elsewhere: false.
bool consoleMadeForThisProcess();

// Shows `prompt` in the console and waits for a key: for a console made for this process alone,
// before it closes. Nothing elsewhere.
void waitForAKey(std::string_view prompt);

}  // namespace statsstats::platform
