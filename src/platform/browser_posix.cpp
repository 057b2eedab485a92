/*
 * Makes relative names absolute against the working directory for telling the user where a file
 * is; opening a browser is refused with a SystemFailure.
 */
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/browser.hpp"
#include "platform/system_failure.hpp"

namespace statsstats::platform {

std::string fullPath(const std::string& file) {
    if (file.starts_with('/')) return file;
    // getcwd's own buffer, as long as the path needs.
    const std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
    // If getcwd fails, the name is given back as it was passed.
    if (folder == nullptr) return file;
    std::string path(folder.get());
    // Avoids a doubled slash when the working directory is the root.
    if (!path.ends_with('/')) path += '/';
    return path + file;
}

void openInBrowser(const std::string&) {
    throw SystemFailure(0, "not done on this system");
}

}  // namespace statsstats::platform
