// Another program's hold on a file, as a spreadsheet holds the table it shows: Windows only.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

namespace statsstats::testing {

// A handle of this process, which a run it starts does not inherit.
class HeldOpen {
  public:
    HeldOpen(const std::filesystem::path& path, DWORD sharing)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path;
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    ~HeldOpen() { CloseHandle(handle_); }

  private:
    HANDLE handle_;
};

}  // namespace statsstats::testing
