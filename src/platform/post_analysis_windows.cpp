/*
 * Starts COMSPEC, or cmd.exe, with /c and the command, gives it inheritable copies of the standard
 * handles, and waits for it to exit.
 */
#include <windows.h>

#include <cstdio>

#include "platform/post_analysis.hpp"
#include "platform/system_failure.hpp"
#include "platform/wide_text.hpp"

namespace statsstats::platform {
namespace {

// A standard handle the batch file can inherit, or none.
HANDLE inheritable(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        return nullptr;
    }
    return copy;
}

}  // namespace

// cmd.exe /c, as std::system would run it; cmd.exe finds the batch file in the working
// directory, then on PATH.
void runPostAnalysis(const std::string& command, const RunState::BatchFile&) {
    std::wstring interpreter(MAX_PATH, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"COMSPEC", interpreter.data(),
                                                 static_cast<DWORD>(interpreter.size()));
    // GetEnvironmentVariableW returns 0 when COMSPEC is unset. It returns the size it needs, which
    // is no less than the buffer, when the value does not fit. Both cases fall back to cmd.exe: a
    // 300-character value returns 301, which is over MAX_PATH.
    interpreter.resize(length > 0 && length < interpreter.size() ? length : 0);
    if (interpreter.empty()) interpreter = L"cmd.exe";
    std::wstring commandLine = L"\"" + interpreter + L"\" /c " + widen(command);

    // Flushes every C stream, so output written so far comes before anything the batch file
    // writes.
    std::fflush(nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // With inheritance on, only inheritable handles reach the child, hence the copies; a missing
    // one stays nullptr.
    startup.hStdInput = inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = inheritable(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    // Read at once, before later calls can replace the error.
    const DWORD error = GetLastError();
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // The parent's copies are closed whether or not the child started.
    for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (handle != nullptr) CloseHandle(handle);
    }
    if (!started) {
        throw SystemFailure(static_cast<int>(error),
                            "cannot start " + narrow(interpreter) + ": " + errorText(error));
    }
}

}  // namespace statsstats::platform
