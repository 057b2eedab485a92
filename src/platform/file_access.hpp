// Files opened, written, flushed to disk and renamed, for replacing the summary table; the
// decisions are table_file.cpp's.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.hpp"
#include "platform/system_failure.hpp"

namespace statsstats::platform::file_access {

// What stands at a name, once its symbolic links are followed.
struct Target {
    enum class Kind { missing, regularFile, other };
    // Where its links lead, or the name itself where their text leads nowhere (/proc/PID/fd).
    std::string path;
    Kind kind = Kind::missing;
    // For a regular file this process may not write: why not, in the system's words.
    std::optional<std::string> writeRefused;
    // For a regular file: no file can be renamed onto it (another's file in a sticky folder, a
    // mount point, a deleted file reached through /dev/fd/N): only writing in place is left.
    bool renameRefused = false;
};

// Another program holds the file open and will not let it be opened or replaced (Windows only),
// for longer than a virus scanner or a sync client would.
struct HeldOpen : SystemFailure {
    using SystemFailure::SystemFailure;
};
inline bool heldOpen(const SystemFailure& failure) {
    return dynamic_cast<const HeldOpen*>(&failure) != nullptr;
}

// A folder where a file was to be opened (Windows only: POSIX systems say so in their own words,
// where Windows says only "Access is denied"). what() is "it is a folder".
struct IsAFolder : SystemFailure {
    IsAFolder();
};

// Asked while a call waits for another program to let go of a file (on Windows): true ends the
// wait, as when a signal has come. None: the wait runs its course.
using StopWaiting = std::function<bool()>;

// Throws SystemFailure when the name cannot be looked up: a loop of symbolic links, a folder
// that cannot be searched.
Target examine(const std::string& name);

// A file that did not exist before (the umask applies). Throws SystemFailure.
File createNew(const std::string& path);
bool alreadyExists(const SystemFailure& failure);

// The folder takes no new files (no permission, a read-only file system), unlike a full disk.
bool folderRefusesNewFiles(const SystemFailure& failure);

// Whether the system refused a name as too long.
bool nameTooLong(const SystemFailure& failure);

// The characters that end a folder's name in a path.
#if defined(_WIN32)
inline constexpr std::string_view kFolderSeparators = "\\/";
#else
inline constexpr std::string_view kFolderSeparators = "/";
#endif

// Opens an existing file for writing from its start, neither created nor emptied. Throws
// SystemFailure, HeldOpen where another program holds it, IsAFolder.
File openInPlace(const std::string& path, const StopWaiting& stop);

// Throws SystemFailure, HeldOpen where another program holds it, IsAFolder.
File openForReading(const std::string& path, const StopWaiting& stop);

// The whole content of a file. Throws as openForReading does.
std::string readWhole(const std::string& path, const StopWaiting& stop);

// Gives the file at `path` the access permissions of `model` (on Windows its hidden and system
// attributes), where the system has them; a failure leaves the usual ones.
void copyPermissions(const std::string& model, const std::string& path);

// Puts `from` in the place of `to` in one step, replacing `to` if it exists. Throws
// SystemFailure, HeldOpen where another program holds `to` (or `from`) open.
void moveOnto(const std::string& from, const std::string& to, const StopWaiting& stop);

// Makes a rename in `path`'s folder durable, where the system needs telling; failures ignored.
void syncFolderOf(const std::string& path);

void removeFile(const std::string& path) noexcept;

// The end of a line in the platform's text files.
std::string_view textLineEnd();

}  // namespace statsstats::platform::file_access
