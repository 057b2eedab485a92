// Putting a new summary table in place of the old one: never half-written, never lost.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace statsstats::platform {

// Receives a file's bytes in pieces.
using FileSink = std::function<void(std::string_view)>;

// What a replaced file is to its user, for the messages, and how its bytes are written.
struct ReplacedFile {
    std::string_view called = "summary table";  // "cannot write summary table 'x': ..."
    std::string_view oldOne = "the old table";  // "..., so the old table is kept; ..."
    bool text = true;  // line feeds end lines the platform's way; else the bytes as they are
};

// Writes what `produce` hands to its sink into `tableFile`, as text in the platform's
// convention (each line feed ends a line the platform's way) unless `file` says otherwise, so
// that the file is replaced
// only by a complete new one and never lost. The way is decided once, from what stands at
// `tableFile` once its symbolic links are followed:
//
// - Missing, or a regular file this process may write: the pieces go to a temporary file
//   beside it (beside where its links lead; named after the table where a name after that
//   file would be too long), which is flushed to disk, closed and renamed onto it, and the
//   folder then flushed. The new file keeps the old one's read, write and execute
//   permissions; a link stays a link.
// - A regular file this process may write, where no file can be renamed onto it (a folder
//   whose sticky bit keeps another user's table, a file mounted over its name, an open file
//   that /dev/fd/N reaches but no name does, as one since deleted) or where its folder takes
//   no new files (no permission, a read-only file system): written in place over its old
//   bytes; if that fails, the bytes overwritten are put back.
// - A device, a pipe or any other file that is not regular: written in place, as a plain
//   open for writing would, through `tableFile` itself where the system follows a link that
//   its text does not (/dev/stdout to a pipe).
// - A loop of links, a table this process may not write, or a temporary file that cannot be
//   created for any other reason (a full disk, no inodes left): a failure.
//
// A failure (out of memory included) throws std::runtime_error naming `tableFile`; other
// exceptions from `produce` pass through; either way the old table stays. A signal (see
// run_state.hpp) keeps the old table too, outranks a failure, and is returned; 0 otherwise.
int replaceTableFile(const std::string& tableFile,
                     const std::function<void(const FileSink&)>& produce,
                     const ReplacedFile& file = {});

}  // namespace statsstats::platform
