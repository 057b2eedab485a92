#include "platform/file_replacement.hpp"

#include <algorithm>
#include <cstdio>
#include <new>
#include <utility>

#include "platform/entropy.hpp"
#include "platform/file_access.hpp"
#include "platform/system_failure.hpp"

namespace statsstats::platform {

std::runtime_error ReplacedFile::cannotWrite(std::string_view reason) const {
    return std::runtime_error("cannot write " + std::string(kind) + " '" + path +
                              "': " + std::string(reason));
}

FileReplacement::FileReplacement(ReplacedFile file, const RunState::TableWriting& writing)
    : file_(std::move(file)), writing_(writing) {
    orKeepTheOldFile([&] {
        // A signal that came before would not cut a wait for a FIFO's reader short.
        writing_.throwIfInterrupted();
        const file_access::Target target =
            attempt("cannot look it up", [&] { return file_access::examine(file_.path); });
        targetPath_ = target.path;
        targetInMessages_ =
            target.path == file_.path ? "it" : "'" + target.path + "' (where it leads)";
        targetIsRegular_ = target.kind == file_access::Target::Kind::regularFile;
        if (targetIsRegular_ && target.writeRefused) {
            throw file_.cannotWrite("cannot open " + targetInMessages_ +
                                    " for writing: " + *target.writeRefused);
        }
        method_ = target.kind == file_access::Target::Kind::other ? Method::writeIntoIt
                  : targetIsRegular_ && target.renameRefused      ? Method::overwriteOldBytes
                                                                  : decideMethod();
        const file_access::StopWaiting stop = [this] { return writing_.interrupted(); };
        if (method_ == Method::renameNewFile) {
            if (targetIsRegular_) file_access::copyPermissions(targetPath_, temporaryPath_);
        } else {
            if (method_ == Method::overwriteOldBytes) {
                oldBytes_ = attempt("cannot read " + targetInMessages_ + " to keep its old content",
                                    [&] { return file_access::readWhole(targetPath_, stop); });
            }
            writing_.throwIfInterrupted();
            out_ = attempt("cannot open " + targetInMessages_ + " for writing",
                           [&] { return file_access::openInPlace(targetPath_, stop); });
        }
    });
}

FileReplacement::~FileReplacement() {
    if (state_ != State::writing) return;
    try {
        abandon(std::runtime_error("given up"));
    } catch (...) {
        // Nowhere left to say it: the caller's failure is on its way.
    }
}

// Runs `action`, turning the system's refusal into a failure to write the file, unless a signal
// came meanwhile (and perhaps cut the call short): then the writing is interrupted.
template <class Action>
auto FileReplacement::attempt(const std::string& what, Action action) const -> decltype(action()) {
    try {
        return action();
    } catch (const SystemFailure& e) {
        writing_.throwIfInterrupted();
        if (file_access::heldOpen(e)) {
            throw file_.cannotWrite("another program has " + targetInMessages_ + " open, so " +
                                    std::string(file_.oldOne) + " is kept; " + kCloseAndRunAgain);
        }
        throw file_.cannotWrite(what + ": " + e.what());
    }
}

// With a temporary file, where one can be made: the only way that is one step.
FileReplacement::Method FileReplacement::decideMethod() {
    std::string tried;
    try {
        out_ = createTemporaryBeside(targetPath_, tried);
        temporaryPath_ = std::move(tried);
        return Method::renameNewFile;
    } catch (const SystemFailure& e) {
        writing_.throwIfInterrupted();
        // A file the user may write in a folder that takes no new files (no permission, a
        // read-only file system): as a plain open for writing would, but able to put its old
        // bytes back. A full disk is not such a case: writing in place there risks more than it
        // saves.
        if (targetIsRegular_ && file_access::folderRefusesNewFiles(e)) {
            return Method::overwriteOldBytes;
        }
        throw file_.cannotWrite("cannot create its temporary file '" + tried + "': " + e.what());
    }
}

// A new file beside `path`, named after it; where that name would be too long, named after the
// file as the user names it, in the same folder. `tried` is the last name tried.
File FileReplacement::createTemporaryBeside(const std::string& path, std::string& tried) {
    const auto nameStart = [](const std::string& name) {
        const std::size_t separator = name.find_last_of(file_access::kFolderSeparators);
        return separator == std::string::npos ? 0 : separator + 1;
    };
    const std::string shortStem =
        path.substr(0, nameStart(path)) + file_.path.substr(nameStart(file_.path));
    std::string stem = path;
    for (int attempt = 0;; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp",
                      static_cast<unsigned>(drawRandomBits() & 0xFFFFFFFFu));
        tried = stem + suffix;
        try {
            return file_access::createNew(tried);  // never an existing file
        } catch (const SystemFailure& e) {
            if (file_access::nameTooLong(e) && stem.size() > shortStem.size()) {
                stem = shortStem;
            } else if (!file_access::alreadyExists(e) || attempt == 100) {
                throw;
            }
        }
    }
}

// Runs `action`; should it fail, the old file is kept before the failure goes on, running out
// of memory as a failure to write the file.
template <class Action>
void FileReplacement::orKeepTheOldFile(Action action) {
    try {
        action();
    } catch (const std::bad_alloc& e) {
        abandon(e);
        throw file_.cannotWrite(kOutOfMemory);
    } catch (const std::exception& e) {
        abandon(e);
        throw;
    }
}

// With the platform's line ends where it is text, looking for a signal before each call that
// may wait.
void FileReplacement::write(std::string_view text) {
    orKeepTheOldFile([&] {
        const auto lookForASignal = [this] { writing_.throwIfInterrupted(); };
        const std::string_view lineEnd = file_.content == ReplacedFile::Content::text
                                             ? file_access::textLineEnd()
                                             : std::string_view("\n");
        const std::string name =
            method_ == Method::renameNewFile ? "'" + temporaryPath_ + "'" : targetInMessages_;
        attempt("cannot write " + name, [&] {
            if (lineEnd == "\n") return out_.write(text, lookForASignal);
            std::string converted;
            converted.reserve(text.size() + text.size() / 64);
            for (const char c : text) {
                if (c == '\n') {
                    converted += lineEnd;
                } else {
                    converted += c;
                }
            }
            out_.write(converted, lookForASignal);
        });
    });
}

void FileReplacement::commit() {
    orKeepTheOldFile([&] {
        if (method_ == Method::renameNewFile) {
            commitNewFile();
        } else {
            commitInPlace();
        }
        state_ = State::committed;
    });
}

void FileReplacement::commitNewFile() {
    const std::string name = "'" + temporaryPath_ + "'";
    writing_.throwIfInterrupted();
    // On disk before the rename: after a power loss the file is the old one or the new one,
    // never an empty file.
    attempt("cannot flush " + name + " to disk", [&] { out_.flushToDisk(); });
    attempt("cannot close " + name, [&] { out_.close(); });
    // A signal during the flush: the old file stays.
    writing_.throwIfInterrupted();
    attempt("cannot rename " + name + " to " + targetInMessages_, [&] {
        file_access::moveOnto(temporaryPath_, targetPath_,
                              [this] { return writing_.interrupted(); });
    });
    temporaryPath_.clear();
    file_access::syncFolderOf(targetPath_);
}

// A regular file is cut to the new file's length at the end.
void FileReplacement::commitInPlace() {
    writing_.throwIfInterrupted();
    if (method_ == Method::overwriteOldBytes) {
        cut_ = true;
        attempt("cannot cut " + targetInMessages_ + " to length",
                [&] { out_.truncate(out_.written()); });
    }
    attempt("cannot flush " + targetInMessages_ + " to disk", [&] { out_.flushToDisk(); });
    // A signal during the flush: the old file stays, as it does on the rename path.
    writing_.throwIfInterrupted();
    attempt("cannot close " + targetInMessages_, [&] { out_.close(); });
}

void FileReplacement::abandon(const std::exception& cause) {
    if (state_ != State::writing) return;
    state_ = State::abandoned;
    // Nothing is overwritten before the first write: a failure to open or read the file leaves
    // nothing to put back.
    if (method_ == Method::overwriteOldBytes && (cut_ || out_.written() > 0)) {
        putBackOldBytes(cause);
        return;
    }
    // Closed first: Windows removes no open file.
    out_ = File();
    if (!temporaryPath_.empty()) file_access::removeFile(std::exchange(temporaryPath_, {}));
}

// The bytes overwritten so far put back from the copy read first, writing no further than the
// failed writing got, so that a file size limit that stopped the one does not stop the other,
// and a file the new one had lengthened cut back to its old length. Once the file was cut, the
// whole old content and its length.
void FileReplacement::putBackOldBytes(const std::exception& cause) {
    const std::uint64_t overwritten = cut_ ? oldBytes_.size() : out_.written();
    out_ = File();
    std::string notPutBack;
    try {
        File again =
            file_access::openInPlace(targetPath_, [this] { return writing_.interrupted(); });
        again.write(std::string_view(oldBytes_).substr(
            0, static_cast<std::size_t>(std::min<std::uint64_t>(overwritten, oldBytes_.size()))));
        if (cut_ || overwritten > oldBytes_.size()) again.truncate(oldBytes_.size());
        again.flushToDisk();
        again.close();
    } catch (const SystemFailure& e) {
        notPutBack = e.what();
    }
    // An interruption ends the run whatever became of the old bytes.
    if (notPutBack.empty() || writing_.interrupted()) return;
    const std::string failure = dynamic_cast<const std::bad_alloc*>(&cause) != nullptr
                                    ? file_.cannotWrite(kOutOfMemory).what()
                                    : cause.what();
    throw std::runtime_error(failure +
                             "; and its old content could not be put back: " + notPutBack);
}

}  // namespace statsstats::platform
