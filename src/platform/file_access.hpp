// What replacing the summary table needs of the system: files opened, written, flushed to disk
// and renamed. One implementation per platform (file_access_posix.cpp, file_access_windows.cpp);
// the decisions are table_file.cpp's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace statsstats::file_access {

// A call the system refused: its error number (errno, or GetLastError on Windows) and its
// reason in words ("Permission denied").
struct SystemFailure {
    int code;
    std::string reason;
};

// What stands at a name, once its symbolic links are followed.
struct Target {
    enum class Kind { missing, regularFile, other };
    std::string path;  // the name itself, or where its links lead
    Kind kind = Kind::missing;
    // For a regular file: whether this process may write it, as opening it for writing would
    // find; if not, why.
    std::string notWritable;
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
    // Cuts a regular file to `length` bytes, or lengthens it.
    void truncate(std::uint64_t length);
    void flushToDisk();
    void close();

    // How far the file has been written since it was opened.
    std::uint64_t written() const { return written_; }

  private:
    friend File createNew(const std::string& path);
    friend File openInPlace(const std::string& path);
    friend std::string readWhole(const std::string& path);
    std::intptr_t handle_ = -1;
    std::uint64_t written_ = 0;
};

// A new file that did not exist before, readable and writable as new files are (the process's
// umask applies). Throws SystemFailure; alreadyExists() tells a name already taken from other
// reasons.
File createNew(const std::string& path);
bool alreadyExists(const SystemFailure& failure);

// Whether the system refused to create a file for want of permission (a folder the user may
// not write), as opposed to a full disk, a name too long and the like.
bool permissionRefused(const SystemFailure& failure);

// Whether a refused rename onto a regular file the user may write still leaves writing it in
// place: on POSIX, a folder whose sticky bit keeps another user's table from being renamed
// over. Windows refuses mostly because another program holds the table open; writing under
// that program would not be one step, so there the refusal is a failure.
bool renameRefusedButWritable(const SystemFailure& failure);

// Opens an existing file for writing from its start, neither created nor emptied first: a
// regular file is overwritten and then cut to length, a device or pipe written as opening it
// for writing would. Throws SystemFailure.
File openInPlace(const std::string& path);

// The whole content of a file. Throws SystemFailure.
std::string readWhole(const std::string& path);

// Gives `file` (at `path`) the access permissions of `model`, where the system has them; a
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

}  // namespace statsstats::file_access
