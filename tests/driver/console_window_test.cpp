// What a Windows user meets on a double click in Explorer, or a log dropped onto the program: a
// console window made for the run alone, which closes the moment the run ends. The run keeps it
// open until a key is pressed; in a console it shares with a shell, it does not wait.
// statsstats-view shows its page in the browser instead, and keeps the window only where there
// is something to read. The test plays the window with a pseudo console, whose output it reads
// and into which it types; the run's standard output and error go to files, where the test
// reads them (Wine gives a program in a pseudo console no standard handles of the console's).
#define NTDDI_VERSION 0x0A000006  // pseudo consoles, since Windows 10 1809

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/log_builder.hpp"
#include "support/temp_run.hpp"

namespace statsstats {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPrompt = "Press any key to close this window.";

// A program started in a console of its own, as Explorer starts one.
class ConsoleWindow {
  public:
    // Runs `commandLine` in `dir`, its standard output and error into the files `out` and `err`.
    ConsoleWindow(std::wstring commandLine, const std::filesystem::path& dir,
                  const std::filesystem::path& out, const std::filesystem::path& err) {
        HANDLE outputWrite = nullptr;
        HANDLE inputRead = nullptr;
        EXPECT_TRUE(CreatePipe(&inputRead, &input_, nullptr, 0));
        EXPECT_TRUE(CreatePipe(&output_, &outputWrite, nullptr, 0));
        EXPECT_EQ(CreatePseudoConsole({100, 40}, inputRead, outputWrite, 0, &console_), S_OK);
        // The console has its own copies.
        CloseHandle(inputRead);
        CloseHandle(outputWrite);
        // Drained as it comes: a full pipe would stop the console, and the program with it.
        reader_ = std::thread([this] {
            char block[4096];
            DWORD got = 0;
            while (ReadFile(output_, block, sizeof block, &got, nullptr) && got > 0) {
                const std::lock_guard<std::mutex> lock(mutex_);
                shown_.append(block, got);
            }
        });
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data());
        InitializeProcThreadAttributeList(list, 1, 0, &size);
        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console_,
                                  sizeof console_, nullptr, nullptr);
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        const auto create = [&](const std::filesystem::path& path) {
            return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        };
        const HANDLE files[] = {
            CreateFileW(L"NUL", GENERIC_READ, 0, &inheritable, OPEN_EXISTING, 0, nullptr),
            create(out), create(err)};
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = files[0];
        startup.StartupInfo.hStdOutput = files[1];
        startup.StartupInfo.hStdError = files[2];
        startup.lpAttributeList = list;
        EXPECT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                   EXTENDED_STARTUPINFO_PRESENT, nullptr, dir.c_str(),
                                   &startup.StartupInfo, &process_))
            << GetLastError();
        for (const HANDLE file : files) CloseHandle(file);
    }
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;
    ~ConsoleWindow() {
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 99);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
        // Closing the console ends its output, and the reader with it.
        ClosePseudoConsole(console_);
        reader_.join();
        CloseHandle(output_);
        CloseHandle(input_);
        DeleteProcThreadAttributeList(
            reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data()));
    }

    // Whether the window shows `text` within `patience`.
    bool shows(std::string_view text, std::chrono::milliseconds patience = 30s) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        do {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (shown_.find(text) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    std::string shown() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return shown_;
    }

    void press(char key) {
        DWORD written = 0;
        WriteFile(input_, &key, 1, &written, nullptr);
    }

    // The exit status once the program has ended within `patience`, or none.
    std::optional<DWORD> ended(std::chrono::milliseconds patience) {
        if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(patience.count())) !=
            WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD status = 0;
        GetExitCodeProcess(process_.hProcess, &status);
        return status;
    }

  private:
    HPCON console_ = nullptr;
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    std::vector<char> attributes_;
    PROCESS_INFORMATION process_{};
    std::thread reader_;
    std::mutex mutex_;
    std::string shown_;
};

class ConsoleWindowRun : public testing::TempRun {
  protected:
    static std::wstring command(const char* binary, const std::wstring& arguments) {
        return testing::windowsQuote(testing::nativePath(binary).wstring()) + L" " + arguments;
    }
    std::wstring statsstats(const std::wstring& arguments) const {
        return command(STATSSTATS_BINARY, arguments);
    }
    std::wstring statsstatsView(const std::wstring& arguments) const {
        return command(STATSSTATS_VIEW_BINARY, arguments);
    }
    // Starts `commandLine` in a console window of its own, in the test's folder.
    std::unique_ptr<ConsoleWindow> open(const std::wstring& commandLine) const {
        return std::make_unique<ConsoleWindow>(commandLine, dir_, captured(".stdout"),
                                               captured(".stderr"));
    }
    std::string output() const { return testing::readText(captured(".stdout")); }
    std::string errors() const { return testing::readText(captured(".stderr")); }

    // Starts `commandLine` in a window of its own, which must then show the prompt and stay
    // until a key is pressed; the run then ends with `status`.
    void expectToWaitForAKey(const std::wstring& commandLine, DWORD status,
                             const char* what) const {
        const auto window = open(commandLine);
        ASSERT_TRUE(window->shows(kPrompt)) << what << ": " << window->shown();
        EXPECT_FALSE(window->ended(500ms).has_value()) << what << ": closed without a key";
        window->press('x');
        EXPECT_EQ(window->ended(10s), status) << what;
    }
};

// A log dropped onto the program, or none given: what the run says stays on the screen until a
// key is pressed; without a log, that is the help text.
TEST_F(ConsoleWindowRun, AConsoleOfItsOwnWaitsForAKey) {
    writeFile("log.csv", testing::headerLine() + testing::lines(2, {{"channelcount", "1"}}));
    const struct {
        const char* what;
        std::wstring arguments;
        std::string output;  // its start
        DWORD status;
    } cases[] = {
        {"a log dropped onto it", L"log.csv", "ruvoversion:\t", 0},
        {"a double click, with no log", L"", "usage: statsstats.exe STATSLOG\n", 2},
    };
    for (const auto& c : cases) {
        expectToWaitForAKey(statsstats(c.arguments), c.status, c.what);
        EXPECT_TRUE(output().starts_with(c.output)) << c.what << ": " << output();
    }
    // The help in full where no log was given: more than a usage line.
    EXPECT_NE(output().find("Summarises the stats log"), std::string::npos) << output();
}

// Started from a Command Prompt, the window is the shell's: it stays when the run ends, and the
// run ends without asking for a key.
TEST_F(ConsoleWindowRun, AConsoleSharedWithAShellDoesNotWait) {
    writeFile("log.csv", testing::headerLine() + testing::lines(2, {{"channelcount", "1"}}));
    const auto window = open(L"cmd.exe /c " + statsstats(L"log.csv"));
    EXPECT_EQ(window->ended(30s), 0u) << window->shown();
    EXPECT_EQ(window->shown().find(kPrompt), std::string::npos) << window->shown();
    EXPECT_NE(output().find("elapsed minutes:\t"), std::string::npos) << output();
}

// statsstats-view in a window of its own shows the page in the browser rather than the window;
// where it cannot draw the page, or is asked for its help, the window stays until a key is
// pressed.
TEST_F(ConsoleWindowRun, TheViewWaitsWhereThereIsSomethingToRead) {
    const struct {
        const char* what;
        std::wstring arguments;
        std::string said;  // on standard error, or else on standard output
        DWORD status;
    } cases[] = {
        {"a double click where there is no table", L"",
         "statsstats-view: cannot take the log from summary table 'statsstatslog.csv': ", 1},
        {"a file dropped onto it that is no log", L"nothing.csv",
         "statsstats-view: cannot open stats log 'nothing.csv': ", 1},
        {"its help", L"/?", "usage: statsstats-view.exe [STATSLOG]\n", 0},
    };
    for (const auto& c : cases) {
        expectToWaitForAKey(statsstatsView(c.arguments), c.status, c.what);
        const std::string said = c.status == 0 ? output() : errors();
        EXPECT_TRUE(said.starts_with(c.said)) << c.what << ": " << said;
    }
}

}  // namespace
}  // namespace statsstats
