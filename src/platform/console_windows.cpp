#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/console.hpp"
#include "platform/system_failure.hpp"
#include "platform/wide_text.hpp"

namespace statsstats::platform {
namespace {

// Why the C runtime's last write failed: the system's words where it kept the system's code (a
// closed pipe), not the runtime's "Invalid argument".
[[noreturn]] void failWrite() {
    const unsigned long code = _doserrno;
    if (code != 0) throw SystemFailure(static_cast<int>(code), errorText(code));
    throw SystemFailure(errno, std::strerror(errno));
}

}  // namespace

ConsoleStream::ConsoleStream(std::FILE* stream) : stream_(stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    // Redirected into a file or a pipe, the handle is no console.
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) console_ = handle;
}

void ConsoleStream::write(std::string_view text) {
    if (console_ == nullptr) {
        _doserrno = 0;
        if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) failWrite();
        return;
    }
    // Anything still buffered in the stream goes first.
    std::fflush(stream_);
    const std::wstring wide = widen(text);
    // Older consoles refuse long writes: in parts, never between the halves of a surrogate pair.
    constexpr std::size_t kPart = 8192;
    for (std::size_t at = 0; at < wide.size();) {
        std::size_t part = std::min(kPart, wide.size() - at);
        if (at + part < wide.size() && IS_HIGH_SURROGATE(wide[at + part - 1])) --part;
        DWORD written = 0;
        if (!WriteConsoleW(console_, wide.data() + at, static_cast<DWORD>(part), &written,
                           nullptr)) {
            const DWORD error = GetLastError();
            throw SystemFailure(static_cast<int>(error), errorText(error));
        }
        if (written == 0) throw SystemFailure(0, "the console took none of it");
        at += written;
    }
}

bool consoleMadeForThisProcess() {
    // The shell that started the process shares its console; a console of its own has only
    // the process itself attached.
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

void ConsoleStream::flush() {
    if (console_ != nullptr) return;  // the console shows what it is given at once
    _doserrno = 0;
    if (std::fflush(stream_) != 0) failWrite();
}

namespace {

// Keys that change what others type, and type nothing themselves: pressing one alone is no
// answer to "Press any key".
bool onlyModifies(WORD key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
           key == VK_NUMLOCK || key == VK_SCROLL || key == VK_LWIN || key == VK_RWIN;
}

}  // namespace

// The console's own input and output, whatever standard input and output were made.
void waitForAKey(std::string_view prompt) {
    const HANDLE in =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        const std::wstring text = widen(prompt);
        DWORD written = 0;
        WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(out);
    }
    if (in == INVALID_HANDLE_VALUE) return;
    // Keys typed while the program ran are not the answer.
    FlushConsoleInputBuffer(in);
    for (;;) {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!ReadConsoleInputW(in, &record, 1, &read) || read == 0) break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            !onlyModifies(record.Event.KeyEvent.wVirtualKeyCode)) {
            break;
        }
    }
    CloseHandle(in);
}

}  // namespace statsstats::platform
