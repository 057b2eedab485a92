/*
 * Moves and destroys File values: a moved-from File holds kNone, so each handle has one owner to
 * close it.
 */
#include "platform/file.hpp"

#include <utility>

namespace statsstats::platform {

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, kNone)), written_(std::exchange(other.written_, 0)) {}

File& File::operator=(File&& other) noexcept {
    // A self-move would otherwise close the handle it keeps.
    if (this != &other) {
        if (handle_ != kNone) closeQuietly(handle_);
        handle_ = std::exchange(other.handle_, kNone);
        written_ = std::exchange(other.written_, 0);
    }
    return *this;
}

File::~File() {
    if (handle_ != kNone) closeQuietly(handle_);
}

}  // namespace statsstats::platform
