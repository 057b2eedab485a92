// Runs the real statsstats binary (or another of the project's programs) in a fresh temporary
// directory, with a stand-in post-analysis batch file on PATH that says it ran, leaves a marker
// and fails: a shell script on POSIX, a real batch file for cmd.exe on Windows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.hpp"
#include "support/temp_dir.hpp"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace statsstats::testing {

// Quotes `text` for /bin/sh.
inline std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct RunOutcome {
    int status = -1;  // the exit status; -1 when ended by a signal
    std::string out;  // with CR LF read as LF on Windows, where every line must end so
    std::string err;
};

#if defined(_WIN32)
// `text` quoted as CommandLineToArgvW and the C runtime read it back.
inline std::wstring windowsQuote(const std::wstring& text) {
    if (!text.empty() && text.find_first_of(L" \t\"") == std::wstring::npos) return text;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// Paths the build gives in Unix form (a cross build run under Wine) are on Wine's drive Z:.
inline std::filesystem::path nativePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return std::filesystem::path("Z:" + path).make_preferred();
    return std::filesystem::path(path).make_preferred();
}
#endif

class TempRun : public TempDir {
  protected:
    static constexpr const char* kHookOutput = "post-analysis ran\n";

    void SetUp() override {
        TempDir::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories(dir_ / "bin");
#if defined(_WIN32)
        writeFile("bin/ruvo-postanalysis.bat",
                  "@echo off\r\necho post-analysis ran\r\ntype nul > hook-ran\r\nexit /b 3\r\n");
#else
        writeFile("bin/ruvo-postanalysis.bat",
                  "#!/bin/sh\nprintf 'post-analysis ran\\n'\ntouch hook-ran 2>/dev/null\nexit 3\n");
        fs::permissions(dir_ / "bin/ruvo-postanalysis.bat",
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
#endif
    }

    struct RunOptions {
        std::string binary = STATSSTATS_BINARY;  // the program run (or a test build of the tool)
        bool hookOnPath = true;
        std::string stdinPath;        // the null device unless given
        std::string stdoutPath;       // captured unless given
        bool errorsInOutput = false;  // standard error the same file as standard output, as 2>&1
        // POSIX only:
        std::string setup;    // shell commands run first (limits, traps, cd)
        std::string wrapper;  // a command that runs statsstats (prlimit, setpriv)
        int stdoutFd = -1;    // an open descriptor of this process instead
        int stderrFd = -1;    // likewise, and then not captured
    };
    static RunOptions withoutHook() {
        RunOptions options;
        options.hookOnPath = false;
        return options;
    }
    static RunOptions withSetup(std::string setup) {
        RunOptions options;
        options.setup = std::move(setup);
        return options;
    }
    static RunOptions withStdin(std::string path) {
        RunOptions options;
        options.stdinPath = std::move(path);
        return options;
    }
    static RunOptions withErrorsInOutput() {
        RunOptions options;
        options.errorsInOutput = true;
        return options;
    }
    static RunOptions withStdout(std::string path) {
        RunOptions options;
        options.stdoutPath = std::move(path);
        return options;
    }

    // Runs statsstats with `args` in the temporary directory.
    RunOutcome run(const std::vector<std::string>& args, const RunOptions& options) {
        RunOutcome outcome;
        outcome.status = start(args, options);
        outcome.out = readText(captured(".stdout"));
        outcome.err = readText(captured(".stderr"));
        std::filesystem::remove(captured(".stdout"));
        std::filesystem::remove(captured(".stderr"));
        return outcome;
    }
    RunOutcome run(const std::vector<std::string>& args) {
        return run(args, RunOptions{});
    }

    // Where a run's output is captured: beside the run's directory, so that a run in a folder
    // it may not write still has its output captured.
    std::filesystem::path captured(const char* stream) const {
        return dir_.parent_path() / (dir_.filename().string() + stream);
    }

    bool hookRan() const {
        return std::filesystem::exists(dir_ / "hook-ran");
    }

  private:
#if defined(_WIN32)
    int start(const std::vector<std::string>& args, const RunOptions& options) {
        EXPECT_TRUE(options.setup.empty() && options.wrapper.empty() && options.stdoutFd < 0 &&
                    options.stderrFd < 0)
            << "only on POSIX";
        std::wstring commandLine = windowsQuote(nativePath(options.binary).wstring());
        for (const std::string& arg : args) {
            commandLine += L" " + windowsQuote(std::filesystem::u8path(arg).wstring());
        }
        // The environment as it is, with the stand-in's folder first on PATH.
        std::wstring environment;
        const wchar_t* const inherited = GetEnvironmentStringsW();
        for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
            std::wstring variable = entry;
            if (options.hookOnPath && _wcsnicmp(entry, L"PATH=", 5) == 0) {
                variable = L"PATH=" + (dir_ / "bin").wstring() + L";" + variable.substr(5);
            }
            environment += variable + L'\0';
        }
        FreeEnvironmentStringsW(const_cast<wchar_t*>(inherited));
        environment += L'\0';

        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const auto open = [&](const std::filesystem::path& path, bool write) {
            return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                               write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        };
        const HANDLE in = open(options.stdinPath.empty() ? std::filesystem::path("NUL")
                                                         : nativePath(options.stdinPath),
                               false);
        const HANDLE out =
            open(options.stdoutPath.empty() ? captured(".stdout") : nativePath(options.stdoutPath),
                 true);
        HANDLE err = INVALID_HANDLE_VALUE;
        if (options.errorsInOutput) {
            DuplicateHandle(GetCurrentProcess(), out, GetCurrentProcess(), &err, 0, TRUE,
                            DUPLICATE_SAME_ACCESS);
        } else {
            err = open(captured(".stderr"), true);
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        DWORD status = static_cast<DWORD>(-1);
        const auto started = [&] {
            return CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_UNICODE_ENVIRONMENT, environment.data(), dir_.c_str(),
                                  &startup, &process) != 0;
        };
        // Wine now and then fails to start a process with ERROR_INTERNAL_ERROR when many start
        // at once; a moment later it succeeds.
        bool running = started();
        for (int retry = 0; !running && GetLastError() == ERROR_INTERNAL_ERROR && retry < 5;
             ++retry) {
            Sleep(200);
            running = started();
        }
        if (running) {
            WaitForSingleObject(process.hProcess, INFINITE);
            GetExitCodeProcess(process.hProcess, &status);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        } else {
            ADD_FAILURE() << "cannot start " << options.binary << ": error " << GetLastError();
        }
        for (const HANDLE handle : {in, out, err}) CloseHandle(handle);
        return static_cast<int>(status);
    }
#else
    int start(const std::vector<std::string>& args, const RunOptions& options) {
        const std::string path = options.hookOnPath
                                     ? shellQuote((dir_ / "bin").string()) + ":\"$PATH\""
                                     : std::string("\"$PATH\"");
        std::string command = "cd " + shellQuote(dir_.string()) + " && " + options.setup +
                              " PATH=" + path + " " + options.wrapper + " " +
                              shellQuote(options.binary);
        for (const std::string& arg : args) command += " " + shellQuote(arg);
        command += options.stdoutFd >= 0
                       ? " >&" + std::to_string(options.stdoutFd)
                       : " >" + shellQuote(options.stdoutPath.empty() ? captured(".stdout").string()
                                                                      : options.stdoutPath);
        if (options.errorsInOutput) {
            command += " 2>&1";
        } else {
            command += options.stderrFd >= 0 ? " 2>&" + std::to_string(options.stderrFd)
                                             : " 2>" + shellQuote(captured(".stderr").string());
        }
        command += " <" + shellQuote(options.stdinPath.empty() ? "/dev/null" : options.stdinPath);
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
#endif
};

}  // namespace statsstats::testing
