// Putting a new file in place of an old one: never half-written, never lost. The summary table
// is replaced so.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/file.hpp"
#include "platform/run_state.hpp"

namespace statsstats::platform {

// A file to be replaced, as messages name it to the user.
struct ReplacedFile {
    std::string path;         // as the user would name it: "statsstatslog.csv"
    std::string_view kind;    // "summary table": "cannot write summary table '...': ..."
    std::string_view oldOne;  // "the old table": "... open, so the old table is kept; ..."

    // "cannot write summary table 'statsstatslog.csv': " and `reason`.
    std::runtime_error cannotWrite(std::string_view reason) const;
};

// Writes a new file in place of `file.path`, as text in the platform's convention (each line
// feed ends a line the platform's way), so that the file is replaced only by a complete new one
// and never lost. How is decided once, from what stands at the path once its symbolic links are
// followed:
//
// - Missing, or a regular file this process may write: the text goes to a temporary file beside
//   it (beside where its links lead; named after `file.path` where a name after that file would
//   be too long), which is flushed to disk, closed and renamed onto it, and the folder then
//   flushed. The new file keeps the old one's read, write and execute permissions; a link stays
//   a link.
// - A regular file this process may write, where no file can be renamed onto it (a folder whose
//   sticky bit keeps another user's file, a file mounted over its name, an open file that
//   /dev/fd/N reaches but no name does, as one since deleted) or where its folder takes no new
//   files (no permission, a read-only file system): its old bytes are read, then overwritten in
//   place; should that fail, the bytes overwritten are put back.
// - A device, a pipe or any other file that is not regular: written into, as a plain open for
//   writing would, through `file.path` itself where the system follows a link that its text
//   does not (/dev/stdout to a pipe).
// - A loop of links, a file this process may not write, or a temporary file that cannot be
//   created for any other reason (a full disk, no inodes left): a failure.
//
// Every failure (out of memory included) throws std::runtime_error (cannotWrite) and keeps the
// old file. A signal noted in the table's phase stops the writing at its next step with
// Interrupted, and keeps the old file too.
class FileReplacement {
  public:
    // Decides how, then makes ready: the temporary file created, or the old bytes read and the
    // file opened.
    FileReplacement(ReplacedFile file, const RunState::TableWriting& writing);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Keeps the old file, quietly, unless committed or abandoned.
    ~FileReplacement();

    // Hands over the next piece of the new file.
    void write(std::string_view text);
    // Puts the new file in place.
    void commit();
    // Keeps the old file after `cause`, a failure of the caller's: the temporary file removed,
    // or the old bytes put back. Throws std::runtime_error, saying `cause` and why, where they
    // could not be put back. Nothing to do after a failure of write() or commit(), which keep
    // the old file themselves.
    void abandon(const std::exception& cause);

  private:
    enum class Method {
        renameNewFile,      // a temporary file renamed onto the old one
        overwriteOldBytes,  // a regular file written in place, its old bytes kept to put back
        writeIntoIt,        // a device or a pipe, as a plain writer writes it
    };

    template <class Action>
    auto attempt(const std::string& what, Action action) const -> decltype(action());
    Method decideMethod();
    File createTemporaryBeside(const std::string& path, std::string& tried);
    template <class Action>
    void orKeepTheOldFile(Action action);
    void commitNewFile();
    void commitInPlace();
    void putBackOldBytes(const std::exception& cause);

    ReplacedFile file_;
    const RunState::TableWriting& writing_;
    std::string targetPath_;        // where the file's links lead
    std::string targetInMessages_;  // "it", or "'...' (where it leads)"
    bool targetIsRegular_ = false;
    Method method_ = Method::renameNewFile;
    File out_;
    std::string temporaryPath_;  // once created, until it is renamed or removed
    std::string oldBytes_;
    bool cut_ = false;  // from then on the old bytes past the new file's end are gone too
    enum class State { writing, committed, abandoned } state_ = State::writing;
};

}  // namespace statsstats::platform
