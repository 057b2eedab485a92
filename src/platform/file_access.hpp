// What replacing the summary table needs of the system: files opened, written, flushed to disk
// and renamed. One implementation per platform (file_access_posix.cpp, file_access_windows.cpp),
// what they share in file_access.cpp; the decisions are table_file.cpp's.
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
    // The name itself, or where its links lead; the name itself where the system follows a
    // link that its text does not (the links under /proc/PID/fd to a pipe, say).
    std::string path;
    Kind kind = Kind::missing;
    // For a regular file: why this process may not write it, as opening it for writing would
    // find, or "" if it may.
    std::string notWritable;
    // For a regular file: whether no other file can be renamed onto it, so that it can only be
    // written in place. On POSIX: a folder whose sticky bit keeps another user's file from
    // being replaced, a file mounted over its name (the system refuses, EBUSY), or a file the
    // system reaches through a link whose text names no path to it (/dev/fd/N of a file
    // since deleted): `path` is then the name examined.
    bool renameRefused = false;
};

// Throws SystemFailure when the name cannot be looked up: a loop of symbolic links, a folder
// that cannot be searched.
Target examine(const std::string& name);

// An open file, closed when it goes (errors then ignored: close() reports them). A call that a
// signal interrupts fails (EINTR) rather than being restarted, so that the caller may look at
// why before waiting on.
class File {
  public:
    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Each throws SystemFailure. `beforeEachCall`, if given, is called before each of the calls
    // a write may take: a pipe takes a large write in parts, as its reader makes room, and a
    // signal that cut one part short must be looked at before the next part waits again.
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

// A new file that did not exist before, readable and writable as new files are (the process's
// umask applies). Throws SystemFailure; alreadyExists() tells a name already taken from other
// reasons.
File createNew(const std::string& path);
bool alreadyExists(const SystemFailure& failure);

// Whether the system refused to create a file because its folder takes no new files: a folder
// the user may not write, or on POSIX one on a read-only file system; as opposed to a full
// disk, a name too long and the like.
bool folderRefusesNewFiles(const SystemFailure& failure);

// Whether the system refused a name as too long.
bool nameTooLong(const SystemFailure& failure);

// The characters that end a folder's name in a path.
#if defined(_WIN32)
inline constexpr std::string_view kFolderSeparators = "\\/";
#else
inline constexpr std::string_view kFolderSeparators = "/";
#endif

// Opens an existing file for writing from its start, neither created nor emptied first: a
// regular file is overwritten and then cut to length, a device or pipe written as opening it
// for writing would. Throws SystemFailure.
File openInPlace(const std::string& path);

File openForReading(const std::string& path);

// The whole content of a file. Throws SystemFailure.
std::string readWhole(const std::string& path);

// Gives the file at `path` the access permissions of `model`, where the system has them; a
// failure leaves the usual ones.
void copyPermissions(const std::string& model, const std::string& path);

// Puts `from` in the place of `to` in one step, replacing `to` if it exists. Throws
// SystemFailure.
void moveOnto(const std::string& from, const std::string& to);

// Makes the rename of a file in `path`'s folder durable, where the system needs to be told.
// Failures are ignored: the file is in place either way.
void syncFolderOf(const std::string& path);

void removeFile(const std::string& path) noexcept;

// The end of a line in the platform's text files.
std::string_view textLineEnd();

}  // namespace statsstats::platform::file_access
