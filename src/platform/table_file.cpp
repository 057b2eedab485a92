#include "platform/table_file.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <variant>

#include "platform/entropy.hpp"
#include "platform/file_access.hpp"
#include "platform/run_state.hpp"

namespace statsstats::platform {
namespace {

using file_access::Target;

std::runtime_error tableFailure(const std::string& tableFile, const std::string& what) {
    return std::runtime_error("cannot write summary table '" + tableFile + "': " + what);
}

// The new table while it is written: removed again unless it became the table, and closed
// before that, as Windows removes no file that is open.
struct TemporaryFile {
    TemporaryFile(File opened, std::string name) : file(std::move(opened)), path(std::move(name)) {}
    TemporaryFile(TemporaryFile&& other) noexcept
        : file(std::move(other.file)), path(std::exchange(other.path, {})), kept(other.kept) {}
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    ~TemporaryFile() {
        if (path.empty() || kept) return;
        file = File();
        file_access::removeFile(path);
    }

    File file;
    std::string path;
    bool kept = false;
};

// The two ways of putting the table in place: a temporary file renamed onto it, or its own
// bytes overwritten.
struct InPlace {};
using Way = std::variant<TemporaryFile, InPlace>;

class TableFileWriter {
  public:
    TableFileWriter(const std::string& tableFile, const InterruptionGuard& guard)
        : tableFile_(tableFile), guard_(guard) {}

    void replace(const std::function<void(const FileSink&)>& produce) {
        const Target target =
            attempt("cannot look it up", [&] { return file_access::examine(tableFile_); });
        where_ = target.path == tableFile_ ? "it" : "'" + target.path + "' (where it leads)";
        Way way = decideWay(target);
        if (TemporaryFile* temporary = std::get_if<TemporaryFile>(&way)) {
            writeAndRename(*temporary, target, produce);
        } else {
            writeInPlace(target, produce);
        }
    }

  private:
    // Runs `action`, turning the system's refusal into a failure to write the table, unless a
    // signal came meanwhile (and perhaps cut the call short): then the run is interrupted.
    template <class Action>
    auto attempt(const std::string& what, Action action) const -> decltype(action()) {
        try {
            return action();
        } catch (const SystemFailure& e) {
            guard_.throwIfInterrupted();
            if (file_access::heldOpen(e)) {
                throw failure("another program has " + where_ +
                              " open, so the old table is kept; close that program and run again");
            }
            throw failure(what + ": " + e.what());
        }
    }

    std::runtime_error failure(const std::string& what) const {
        return tableFailure(tableFile_, what);
    }

    // Throws where the table cannot be written at all.
    Way decideWay(const Target& target) const {
        const bool regular = target.kind == Target::Kind::regularFile;
        if (target.kind == Target::Kind::other) return InPlace{};
        if (regular && !target.notWritable.empty()) {
            throw failure("cannot open " + where_ + " for writing: " + target.notWritable);
        }
        if (regular && target.renameRefused) return InPlace{};
        std::string temporaryPath;
        try {
            File temporary = createTemporaryBeside(target.path, temporaryPath);
            return TemporaryFile(std::move(temporary), temporaryPath);
        } catch (const SystemFailure& e) {
            guard_.throwIfInterrupted();
            // A table the user may write in a folder that takes no new files (no permission, a
            // read-only file system): as a plain open for writing would, but able to put its old
            // bytes back. A full disk is not such a case: writing in place there risks more
            // than it saves.
            if (regular && file_access::folderRefusesNewFiles(e)) return InPlace{};
            throw failure("cannot create its temporary file '" + temporaryPath + "': " + e.what());
        }
    }

    // A new file beside `path`, named after it; where that name would be too long, named
    // after the table, in the same folder.
    File createTemporaryBeside(const std::string& path, std::string& temporaryPath) const {
        const auto nameStart = [](const std::string& name) {
            const std::size_t separator = name.find_last_of(file_access::kFolderSeparators);
            return separator == std::string::npos ? 0 : separator + 1;
        };
        const std::string shortStem =
            path.substr(0, nameStart(path)) + tableFile_.substr(nameStart(tableFile_));
        std::string stem = path;
        for (int attempt = 0;; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, ".%08x.tmp",
                          static_cast<unsigned>(drawRandomBits() & 0xFFFFFFFFu));
            temporaryPath = stem + suffix;
            try {
                return file_access::createNew(temporaryPath);  // never an existing file
            } catch (const SystemFailure& e) {
                if (file_access::nameTooLong(e) && stem.size() > shortStem.size()) {
                    stem = shortStem;
                } else if (!file_access::alreadyExists(e) || attempt == 100) {
                    throw;
                }
            }
        }
    }

    // Hands the pieces to `file` with the platform's line ends, looking for a signal before
    // each call that may wait.
    FileSink sinkInto(File& file, const std::string& name) const {
        return [this, &file, name](std::string_view piece) {
            const auto lookForASignal = [this] { guard_.throwIfInterrupted(); };
            const std::string_view lineEnd = file_access::textLineEnd();
            attempt("cannot write " + name, [&] {
                if (lineEnd == "\n") return file.write(piece, lookForASignal);
                std::string text;
                text.reserve(piece.size() + piece.size() / 64);
                for (const char c : piece) {
                    if (c == '\n') {
                        text += lineEnd;
                    } else {
                        text += c;
                    }
                }
                file.write(text, lookForASignal);
            });
        };
    }

    void writeAndRename(TemporaryFile& temporary, const Target& target,
                        const std::function<void(const FileSink&)>& produce) const {
        const std::string name = "'" + temporary.path + "'";
        if (target.kind == Target::Kind::regularFile) {
            file_access::copyPermissions(target.path, temporary.path);
        }
        produce(sinkInto(temporary.file, name));
        guard_.throwIfInterrupted();
        // On disk before the rename: after a power loss the table is the old one or the new
        // one, never an empty file.
        attempt("cannot flush " + name + " to disk", [&] { temporary.file.flushToDisk(); });
        attempt("cannot close " + name, [&] { temporary.file.close(); });
        // A signal during the flush: the old table stays.
        guard_.throwIfInterrupted();
        attempt("cannot rename " + name + " to " + where_,
                [&] { file_access::moveOnto(temporary.path, target.path); });
        temporary.kept = true;
        file_access::syncFolderOf(target.path);
    }

    // Writes the table straight into the target, over its old bytes. A regular file is cut to
    // the table's length at the end; should anything fail before, the bytes overwritten so far
    // are put back from a copy read first, writing no further than the failed writing got, so
    // that a file size limit that stopped the one does not stop the other.
    void writeInPlace(const Target& target,
                      const std::function<void(const FileSink&)>& produce) const {
        const bool regular = target.kind == Target::Kind::regularFile;
        std::string old;
        if (regular) {
            old = attempt("cannot read " + where_ + " to keep its old content",
                          [&] { return file_access::readWhole(target.path); });
        }
        // A signal that came before the open would not cut its wait for a FIFO's reader short.
        guard_.throwIfInterrupted();
        File file = attempt("cannot open " + where_ + " for writing",
                            [&] { return file_access::openInPlace(target.path); });
        bool cut = false;  // from then on the old bytes past the new table are gone too
        try {
            produce(sinkInto(file, where_));
            guard_.throwIfInterrupted();
            if (regular) {
                cut = true;
                attempt("cannot cut " + where_ + " to length",
                        [&] { file.truncate(file.written()); });
            }
            attempt("cannot flush " + where_ + " to disk", [&] { file.flushToDisk(); });
            // A signal during the flush: the old table stays, as it does on the rename path.
            guard_.throwIfInterrupted();
            attempt("cannot close " + where_, [&] { file.close(); });
        } catch (const std::exception& cause) {
            if (!regular) throw;
            const std::uint64_t overwritten = cut ? old.size() : file.written();
            file = File();
            std::string notPutBack;
            try {
                File again = file_access::openInPlace(target.path);
                again.write(std::string_view(old).substr(
                    0, static_cast<std::size_t>(std::min<std::uint64_t>(overwritten, old.size()))));
                if (cut || overwritten > old.size()) again.truncate(old.size());
                again.flushToDisk();
                again.close();
            } catch (const SystemFailure& e) {
                notPutBack = e.what();
            }
            // An interruption ends the run whatever became of the old bytes.
            if (notPutBack.empty() || guard_.interrupted()) throw;
            throw std::runtime_error(std::string(cause.what()) +
                                     "; and its old content could not be put back: " + notPutBack);
        }
    }

    const std::string& tableFile_;
    const InterruptionGuard& guard_;
    std::string where_;  // how messages name the file replaced
};

}  // namespace

int replaceTableFile(const std::string& tableFile,
                     const std::function<void(const FileSink&)>& produce) {
    InterruptionGuard guard;
    std::exception_ptr failure;
    try {
        TableFileWriter(tableFile, guard).replace(produce);
    } catch (const std::bad_alloc&) {
        failure = std::make_exception_ptr(tableFailure(tableFile, "out of memory"));
    } catch (...) {
        failure = std::current_exception();
    }
    // A signal that came at any time, even after the new table was in place, ends the run: it
    // outranks a failure.
    if (const int signal = guard.finish(); signal != 0) return signal;
    if (failure) std::rethrow_exception(failure);
    return 0;
}

}  // namespace statsstats::platform
