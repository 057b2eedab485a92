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

#include "statslog/parse_line.hpp"
#include "statslog/stats_record_list.hpp"

namespace statsstats {

// A non-blank line with fewer than 196 columns: no record.
struct ShortLine {
    std::uint64_t lineNumber;  // the header is line 1
    std::size_t columns;
};
using ShortLineHandler = std::function<void(const ShortLine&)>;

// Where the reading of a whole log, by one reader or in parts, reports its short lines: the
// first few one by one, in log order, the rest only counted. How many is the receiver's say.
class ShortLineSink {
  public:
    // How many short lines the sink takes one by one; those after them are only counted.
    virtual std::uint64_t takesOneByOne() const = 0;
    virtual void shortLine(const ShortLine& line) = 0;
    // `count` more short lines, all after every one handed over.
    virtual void moreShortLines(std::uint64_t count) = 0;

  protected:
    ~ShortLineSink() = default;
};

// Turns the bytes of a log, in blocks of any size, into records: bytes written into space() are
// handed over by commit(), and finish() ends the log (readAll does all three). The header is
// skipped however long it is, blank lines silently, short lines with a report.
class StatsLogReader {
  public:
    // Longer lines are refused rather than buffered without bound.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 30;
    // One read per several hundred lines.
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    // The buffer grows from `bufferBytes` as long lines need, up to `maxLineBytes` and a line feed.
    // Whether the bytes start at the beginning of the log, with its header, or at a line of data
    // further in (a part of the log read on its own).
    enum class FirstLine { header, data };

    StatsLogReader(StatsRecordList& records, ShortLineHandler onShortLine, FirstLine firstLine);
    StatsLogReader(StatsRecordList& records, ShortLineHandler onShortLine,
                   std::size_t bufferBytes = kBlockBytes, std::size_t maxLineBytes = kMaxLineBytes);

    // Where the next bytes go; empty only for a line longer than the reader takes.
    std::span<char> space();
    // Takes in `count` bytes written at the start of `space()` and parses every line they end.
    void commit(std::size_t count);
    // Parses a last line without a line feed. Call once, at the end of the input.
    void finish();

    std::uint64_t lineNumber() const { return lineNumber_; }

    // Reads with the comma scan `scan` (or the portable one where the processor cannot run it)
    // rather than the chosen one: for testing each.
    void useCommaScan(CommaScan scan);

    // FF FE or FE FF, as in a log a Windows editor saved as "Unicode": it must be refused.
    bool startsWithUtf16Mark() const;
    // Whether the header line holds a NUL byte, as a log saved as UTF-16 without a byte order
    // mark does (every other byte of its text is a zero), or a file that is no text at all.
    // Nothing of such a log is read: it must be refused.
    bool headerHoldsNul() const { return headerHoldsNul_; }

  private:
    // A line whose end was found apart from its commas: a last line, or one that came in pieces.
    void takeLine(std::string_view line);
    // Counts the line just parsed, of `columns` columns, and keeps its record or reports it.
    void tookLine(std::string_view line, std::size_t columns);

    StatsRecordList& records_;
    ShortLineHandler onShortLine_;
    std::unique_ptr<char[]> buffer_;  // never cleared: only bytes read into it are looked at
    std::size_t capacity_;
    std::size_t maxBufferBytes_;    // the longest line and its line feed
    std::size_t filled_ = 0;        // bytes in buffer_; the first starts the current line
    std::size_t scanned_ = 0;       // bytes of the current line already searched for a line feed
    std::uint64_t lineNumber_ = 1;  // counted from the first line given, header or not
    bool header_ = true;
    std::array<unsigned char, 2> leading_{};  // the first bytes of the log
    std::size_t leadingBytes_ = 0;
    bool headerHoldsNul_ = false;
    CommaScan scan_;
    LineParser parser_;
};

// A log the reader will not take; what() says why.
struct UnreadableLog : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Fills the start of the span it is given and returns how much it filled, 0 at the end of the log.
using ReadBytes = std::function<std::size_t(std::span<char>)>;

// Gives `reader` everything `read` delivers, then finishes it. Throws UnreadableLog for a line
// longer than kMaxLineBytes, a UTF-16 log or a header that holds a NUL byte; whatever `read`
// throws passes through.
void readAll(StatsLogReader& reader, const ReadBytes& read);

}  // namespace statsstats
