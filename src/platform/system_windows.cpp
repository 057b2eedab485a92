#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <atomic>
#include <cstdio>

#include "platform/system.hpp"
#include "platform/wide_text.hpp"

namespace statsstats {
namespace {

// While the batch file runs, Ctrl-C and Ctrl-Break are its to answer ("Terminate batch
// job?"); the run waits for it, as a POSIX run does.
BOOL WINAPI leaveToTheBatchFile(DWORD) {
    return TRUE;
}

// The console's code page to put back should Ctrl-C or Ctrl-Break end the run where nothing
// catches them (while the log is read, say). The handler runs on a thread of its own, hence
// the one value shared with it.
std::atomic<unsigned> codePageToPutBack{0};

BOOL WINAPI putBackTheCodePage(DWORD) {
    if (const unsigned codePage = codePageToPutBack.exchange(0); codePage != 0) {
        SetConsoleOutputCP(codePage);
    }
    return FALSE;  // the run still ends as Ctrl-C ends it
}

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

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    // The arguments as the system holds them, in UTF-16, so that a file name outside the
    // system's code page (Messdaten-Ü/日本.csv) arrives whole; argv has lost such characters.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(windows::narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

// Windows raises no signal for a failed write: it reports the failure like any other. What is
// left to set up is the console's code page.
void RunSetup::setUpAgain() {
    if (setUp_) return;
    // No console (output to a file or a pipe): nothing to set.
    previousCodePage_ = GetConsoleOutputCP();
    if (previousCodePage_ != 0) {
        codePageToPutBack = previousCodePage_;
        SetConsoleCtrlHandler(putBackTheCodePage, TRUE);
        SetConsoleOutputCP(CP_UTF8);
    }
    setUp_ = true;
}

void RunSetup::putBack() {
    if (!setUp_) return;
    // What is already written is shown in UTF-8 still.
    std::fflush(nullptr);
    if (previousCodePage_ != 0) {
        SetConsoleCtrlHandler(putBackTheCodePage, FALSE);
        codePageToPutBack = 0;
        SetConsoleOutputCP(previousCodePage_);
    }
    setUp_ = false;
}

std::string runPostAnalysis(const std::string& command) {
    // cmd.exe /c, as std::system would run it, but started here so that a cmd.exe that cannot
    // be started is told apart from a batch file that fails: std::system returns -1 for both.
    // cmd.exe finds the batch file in the working directory, then on PATH.
    std::wstring interpreter(MAX_PATH, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"COMSPEC", interpreter.data(),
                                                 static_cast<DWORD>(interpreter.size()));
    interpreter.resize(length > 0 && length < interpreter.size() ? length : 0);
    if (interpreter.empty()) interpreter = L"cmd.exe";
    std::wstring commandLine = L"\"" + interpreter + L"\" /c " + windows::widen(command);

    std::fflush(nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = inheritable(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    SetConsoleCtrlHandler(leaveToTheBatchFile, TRUE);
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    const DWORD error = GetLastError();
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    SetConsoleCtrlHandler(leaveToTheBatchFile, FALSE);
    for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (handle != nullptr) CloseHandle(handle);
    }
    if (started) return "";
    return "cannot start " + windows::narrow(interpreter) + ": " + windows::errorText(error);
}

}  // namespace statsstats
