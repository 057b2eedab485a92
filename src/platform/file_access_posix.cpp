#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/file_access.hpp"

namespace statsstats::platform::file_access {
namespace {

[[noreturn]] void fail(int error) {
    throw SystemFailure(error, std::strerror(error));
}

// Where a name's symbolic links lead, by their text. A table that is a link (a site that keeps
// its tables on a shared drive) is replaced at the end of the link, so that the link stays and
// shows the new table, as it would had the table been written through it.
std::string followLinks(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path destination = name;
    std::error_code error;
    // Past 40 links the system itself gives up, and examine() has already refused the name.
    for (int hop = 0; hop < 40 && fs::is_symlink(destination, error); ++hop) {
        const fs::path target = fs::read_symlink(destination, error);
        if (error) break;
        destination = target.is_absolute() ? target : destination.parent_path() / target;
    }
    return destination.string();
}

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// A folder's sticky bit (/tmp, a shared drop folder) lets only a file's owner, the folder's
// owner or root rename another file onto it.
bool stickyFolderKeeps(const std::string& path, const struct stat& file) {
    struct stat status {};
    if (::stat(folderOf(path).c_str(), &status) != 0) return false;
    const uid_t me = ::geteuid();
    return (status.st_mode & S_ISVTX) != 0 && me != 0 && file.st_uid != me && status.st_uid != me;
}

// A file mounted over a name (a table bind-mounted into a container) cannot be renamed onto:
// the system refuses with EBUSY.
bool isMountPoint(const std::string& path, const struct stat& file) {
#if defined(STATX_ATTR_MOUNT_ROOT)
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &status) == 0 &&
        (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
        return (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
#endif
    // Where the system cannot say: a file on another file system than its folder's.
    struct stat folder {};
    return ::stat(folderOf(path).c_str(), &folder) == 0 && folder.st_dev != file.st_dev;
}

}  // namespace

Target examine(const std::string& name) {
    Target target;
    struct stat status {};
    const bool exists = ::stat(name.c_str(), &status) == 0;
    // A loop of links, a folder that cannot be searched.
    if (!exists && errno != ENOENT) fail(errno);
    target.path = followLinks(name);
    if (!exists) {
        target.kind = Target::Kind::missing;
        return target;
    }
    // The links under /proc/PID/fd, where /dev/stdout and /dev/fd/N lead, hold "pipe:[N]" or the
    // name an open file once had ("... (deleted)"), not a path to it. Where their text leads is
    // not the file the system reaches: the table is written through its own name, as a plain
    // open for writing would.
    struct stat followed {};
    const bool reachedByName = ::stat(target.path.c_str(), &followed) == 0 &&
                               followed.st_dev == status.st_dev && followed.st_ino == status.st_ino;
    if (!reachedByName) target.path = name;
    if (!S_ISREG(status.st_mode)) {
        target.kind = Target::Kind::other;
        return target;
    }
    target.kind = Target::Kind::regularFile;
    // The effective user's right to write, as open() would judge it: root may write a file of
    // mode 0444, anyone else may not.
    if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
        target.writeRefused = std::strerror(errno);
    }
    // A file with no name of its own, a mount point, or another's file in a sticky folder.
    target.renameRefused = !reachedByName || isMountPoint(target.path, status) ||
                           stickyFolderKeeps(target.path, status);
    return target;
}

File createNew(const std::string& path) {
    const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created < 0) fail(errno);
    return File(created);
}

bool alreadyExists(const SystemFailure& failure) {
    return failure.code == EEXIST;
}

bool folderRefusesNewFiles(const SystemFailure& failure) {
    return failure.code == EACCES || failure.code == EPERM || failure.code == EROFS;
}

bool nameTooLong(const SystemFailure& failure) {
    return failure.code == ENAMETOOLONG;
}

// Nothing holds a POSIX file against opening or renaming: nothing to wait for.
File openInPlace(const std::string& path, const StopWaiting&) {
    // A FIFO waits here for its reader, as any writer would; a signal ends the wait.
    const int opened = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (opened < 0) fail(errno);
    return File(opened);
}

File openForReading(const std::string& path, const StopWaiting&) {
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0) fail(errno);
    return File(opened);
}

void copyPermissions(const std::string& model, const std::string& path) {
    // A site that made its table readable by a group, or by the owner alone, keeps it so. The
    // set-id and sticky bits are not copied: the new table belongs to whoever runs the tool, and
    // root's run must not turn another user's table into a set-user-id file of root's.
    struct stat status {};
    if (::stat(model.c_str(), &status) == 0) ::chmod(path.c_str(), status.st_mode & 0777);
}

void moveOnto(const std::string& from, const std::string& to, const StopWaiting&) {
    if (::rename(from.c_str(), to.c_str()) != 0) fail(errno);
}

void syncFolderOf(const std::string& path) {
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

void removeFile(const std::string& path) noexcept {
    ::unlink(path.c_str());
}

std::string_view textLineEnd() {
    return "\n";
}

}  // namespace statsstats::platform::file_access
