// An open file of the system's: the log read, the table written. One implementation per
// platform (file_posix.cpp, file_windows.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace statsstats::platform {

// The most bytes one call reads or writes: Windows counts them in 32 bits.
inline constexpr std::size_t kLargestCall = std::size_t{1} << 30;

// An open file, closed when it goes. Each call throws SystemFailure. A write that a signal
// interrupts fails (EINTR) rather than being restarted, so that the caller may look at the
// signal before waiting on.
class File {
  public:
    File() = default;
    // Takes over an open file descriptor (on Windows, a HANDLE).
    explicit File(std::intptr_t handle) : handle_(handle) {}
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Fills the start of `into` and returns how much it filled: 0 at the end of the file.
    std::size_t read(std::span<char> into);
    // The size of a regular file, or none for a pipe and whatever else cannot be read from a
    // place of one's choosing.
    std::optional<std::uint64_t> regularFileSize() const;
    // Fills the start of `into` from `offset` on, without moving the place read() reads from on
    // POSIX (it does on Windows); several threads may call it at once. 0 at the end.
    std::size_t readAt(std::uint64_t offset, std::span<char> into) const;

    // `beforeEachCall` runs before each call a write takes: a pipe takes a large write in parts,
    // and a signal may come between them.
    void write(std::string_view bytes, const std::function<void()>& beforeEachCall = nullptr);
    // Cuts a regular file to `length` bytes, or lengthens it.
    void truncate(std::uint64_t length);
    void flushToDisk();
    void close();

    // How far the file has been written since it was opened.
    std::uint64_t written() const { return written_; }

  private:
    static void closeQuietly(std::intptr_t handle) noexcept;
    static constexpr std::intptr_t kNone = -1;  // also Windows' INVALID_HANDLE_VALUE

    std::intptr_t handle_ = kNone;
    std::uint64_t written_ = 0;
};

}  // namespace statsstats::platform
