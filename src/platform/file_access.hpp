// Files opened, written, flushed to disk and renamed, for replacing the summary table; the
// decisions are table_file.cpp's.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/system_failure.hpp"

namespace statsstats::platform::file_access {

// What stands at a name, once its symbolic links are followed.
struct Target {
    enum class Kind { missing, regularFile, other };
    // Where its links lead, or the name itself where their text leads nowhere (/proc/PID/fd).
    std::string path;
    Kind kind = Kind::missing;
    // For a regular file: why this process may not write it, or "" if it may.
    std::string notWritable;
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

// Throws SystemFailure when the name cannot be looked up: a loop of symbolic links, a folder
// that cannot be searched.
Target examine(const std::string& name);

// An open file, closed when it goes. A write that a signal interrupts fails (EINTR) rather than
// being restarted, so that the caller may look at the signal before waiting on.
class File {
  public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Each throws SystemFailure. `beforeEachCall` runs before each call a write takes: a pipe
    // takes a large write in parts, and a signal may come between them.
    void write(std::string_view bytes, const std::function<void()>& beforeEachCall = nullptr);
    // Fills the start of `into`; 0 at the end of the file.
    std::size_t read(std::span<char> into);
    // Cuts a regular file to `length` bytes, or lengthens it.
    void truncate(std::uint64_t length);
    void flushToDisk();
    void close();

    // How far the file has been written since it was opened.
    std::uint64_t written() const { return written_; }

  private:
    friend File createNew(const std::string& path);
    friend File openInPlace(const std::string& path);
    friend File openForReading(const std::string& path);
    static void closeQuietly(std::intptr_t handle) noexcept;
    static constexpr std::intptr_t kNone = -1;  // also Windows' INVALID_HANDLE_VALUE

    std::intptr_t handle_ = kNone;
    std::uint64_t written_ = 0;
};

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
// SystemFailure, HeldOpen where another program holds it.
File openInPlace(const std::string& path);

// Throws SystemFailure, HeldOpen where another program holds it.
File openForReading(const std::string& path);

// The whole content of a file. Throws SystemFailure.
std::string readWhole(const std::string& path);

// Gives the file at `path` the access permissions of `model` (on Windows its hidden and system
// attributes), where the system has them; a failure leaves the usual ones.
void copyPermissions(const std::string& model, const std::string& path);

// Puts `from` in the place of `to` in one step, replacing `to` if it exists. Throws
// SystemFailure, HeldOpen where another program holds `to` (or `from`) open.
void moveOnto(const std::string& from, const std::string& to);

// Makes a rename in `path`'s folder durable, where the system needs telling; failures ignored.
void syncFolderOf(const std::string& path);

void removeFile(const std::string& path) noexcept;

// The end of a line in the platform's text files.
std::string_view textLineEnd();

}  // namespace statsstats::platform::file_access
