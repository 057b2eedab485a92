#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shellapi.h>

#include <vector>

#include "platform/browser.hpp"
#include "platform/system_failure.hpp"
#include "platform/wide_text.hpp"

namespace statsstats::platform {

std::string fullPath(const std::string& file) {
    const std::wstring wide = widen(file);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return file;
    std::vector<wchar_t> full(size);
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return file;
    return narrow({full.data(), length});
}

void openInBrowser(const std::string& file) {
    // Shell extensions that open a file may need COM, in a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", widen(file).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    const DWORD error = GetLastError();
    if (SUCCEEDED(com)) CoUninitialize();
    // Values up to 32 are errors.
    if (result <= 32) throw SystemFailure(static_cast<int>(error), errorText(error));
}

}  // namespace statsstats::platform
