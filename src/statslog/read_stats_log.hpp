// Reading a whole stats log: a header line, then one data line per channel per data file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "statslog/stats_record_list.hpp"

namespace statsstats {

// A non-blank line with fewer than 196 columns. It yields no record.
struct ShortLine {
    std::uint64_t lineNumber;  // the header is line 1
    std::size_t columns;
};
using ShortLineHandler = std::function<void(const ShortLine&)>;

// Turns the bytes of a log, delivered in blocks of any size, into records. It owns the buffer
// and the line numbers; the caller only fills the buffer: the bytes written into space() are
// handed over by commit(), and finish() ends the log (readAll does all three). Lines end at a line
// feed; a carriage return before it is harmless (it lands in the last column, a number). The first
// line is the header and is skipped. Blank lines (empty, or only a carriage return) are skipped
// silently; other lines with fewer than 196 columns are reported and skipped. A last line without a
// line feed counts like any other. The header may be of any length: it is dropped as it arrives.
class StatsLogReader {
  public:
    // Longer lines are refused rather than buffered without bound.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 30;
    // Large enough that reading a file costs one system call per several hundred lines.
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    // `bufferBytes` is where the buffer starts; it grows as long lines need, up to a line of
    // `maxLineBytes` and its line feed.
    // Whether the bytes start at the beginning of the log, with its header, or at a line of data
    // further in (a part of the log read on its own).
    enum class FirstLine { header, data };

    StatsLogReader(StatsRecordList& records, ShortLineHandler onShortLine, FirstLine firstLine);
    StatsLogReader(StatsRecordList& records, ShortLineHandler onShortLine,
                   std::size_t bufferBytes = kBlockBytes, std::size_t maxLineBytes = kMaxLineBytes);

    // Where the next bytes go. Empty only when the line being read is longer than the longest
    // line the reader takes; the log must then be refused.
    std::span<char> space();
    // Takes in `count` bytes written at the start of `space()` and parses every line they end.
    void commit(std::size_t count);
    // Parses the last line if it had no line feed. Call once, at the end of the input.
    void finish();

    // The number of the line being read (the header is line 1).
    std::uint64_t lineNumber() const { return lineNumber_; }

    // Whether the log starts with a UTF-16 byte order mark (FF FE or FE FF), as a log saved as
    // "Unicode" by a Windows editor does. Nothing of such a log is read: it must be refused.
    // A UTF-8 mark is harmless: it ends up in the header.
    bool startsWithUtf16Mark() const;

  private:
    void takeLine(std::string_view line);

    StatsRecordList& records_;
    ShortLineHandler onShortLine_;
    // Never cleared: only the bytes read into it are ever looked at.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t maxBufferBytes_;    // the longest line and its line feed
    std::size_t filled_ = 0;        // bytes in buffer_; the first starts the current line
    std::size_t scanned_ = 0;       // bytes of the current line already searched for a line feed
    std::uint64_t lineNumber_ = 1;  // counted from the first line given, header or not
    bool header_ = true;
    std::array<unsigned char, 2> leading_{};  // the first bytes of the log
    std::size_t leadingBytes_ = 0;
};

// A log the reader will not take; what() says why.
struct UnreadableLog : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where a log's bytes come from: fills the start of the span it is given and returns how much
// it filled, 0 at the end of the log.
using ReadBytes = std::function<std::size_t(std::span<char>)>;

// Gives `reader` everything `read` delivers, in blocks of at most kBlockBytes, then finishes
// it. Throws UnreadableLog for a line longer than kMaxLineBytes or a UTF-16 log; whatever
// `read` throws passes through.
void readAll(StatsLogReader& reader, const ReadBytes& read);

}  // namespace statsstats
