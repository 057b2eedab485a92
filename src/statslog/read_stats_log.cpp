/*
 * Feeds a stats log through a growable buffer and turns each line into a record or a short-line
 * report. Bytes written into space() are handed over by commit(), which first finishes the header
 * or any line that arrived in pieces by searching only the new bytes for its line feed, then lets
 * the line parser find each later line's end while parsing it. The unfinished tail moves to the
 * buffer's front, with scanned_ marking how much of it was already searched, so finish() must come
 * last to take a line with no line feed. Both kinds of line meet in tookLine, which numbers them
 * and keeps only whole records.
 */
#include "statslog/read_stats_log.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "statslog/parse_line.hpp"

namespace statsstats {
namespace {

// A CRLF log's empty line leaves a lone carriage return once its line feed is cut off.
bool isBlank(std::string_view line) {
    return line.empty() || line == "\r";
}

}  // namespace

// A buffer of zero bytes is raised to one so that the doubling in space() can still grow it.
StatsLogReader::StatsLogReader(StatsRecordList& records, ShortLineHandler onShortLine,
                               std::size_t bufferBytes, std::size_t maxLineBytes)
    : records_(records),
      onShortLine_(std::move(onShortLine)),
      buffer_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(bufferBytes, 1))),
      capacity_(std::max<std::size_t>(bufferBytes, 1)),
      maxBufferBytes_(maxLineBytes + 1),
      scan_(chosenCommaScan()),
      parser_(lineParser(scan_)) {}

StatsLogReader::StatsLogReader(StatsRecordList& records, ShortLineHandler onShortLine,
                               FirstLine firstLine)
    : StatsLogReader(records, std::move(onShortLine)) {
    header_ = firstLine == FirstLine::header;
}

std::span<char> StatsLogReader::space() {
    if (filled_ == capacity_) {
        // One line fills the whole buffer: make room for the rest of it.
        if (capacity_ >= maxBufferBytes_) return {};
        // Doubling keeps copies few: from 1 MiB, a 5 MiB line grows the buffer to 2, 4 and then 8
        // MiB, and the last step stops at maxBufferBytes_.
        const std::size_t larger = std::min(capacity_ * 2, maxBufferBytes_);
        auto buffer = std::make_unique_for_overwrite<char[]>(larger);
        std::memcpy(buffer.get(), buffer_.get(), filled_);
        buffer_ = std::move(buffer);
        capacity_ = larger;
    }
    return std::span<char>(buffer_.get() + filled_, capacity_ - filled_);
}

void StatsLogReader::commit(std::size_t count) {
    const char* const data = buffer_.get();
    // Only the log's first two bytes are kept, however the blocks split them, for
    // startsWithUtf16Mark.
    for (std::size_t i = 0; header_ && i < count && leadingBytes_ < leading_.size(); ++i) {
        leading_[leadingBytes_++] = static_cast<unsigned char>(data[filled_ + i]);
    }
    if (header_ && lineNumber_ == 1 && !headerHoldsNul_) {
        const char* const arrived = data + filled_;
        const void* const headerEnd = std::memchr(arrived, '\n', count);
        const std::size_t headerBytes =
            headerEnd == nullptr
                ? count
                : static_cast<std::size_t>(static_cast<const char*>(headerEnd) - arrived);
        // Only the header's bytes are checked; a NUL in a later data line is left to the parser.
        headerHoldsNul_ = std::memchr(arrived, '\0', headerBytes) != nullptr;
    }
    if (startsWithUtf16Mark() || headerHoldsNul_) {
        // Every other byte is a zero: nothing the parser could read.
        filled_ = 0;
        scanned_ = 0;
        return;
    }
    filled_ += count;
    std::size_t lineStart = 0;
    if (scanned_ > 0 || (header_ && lineNumber_ == 1)) {
        // The line at the front was searched for its end up to scanned_ (or is the header, never
        // parsed): the new bytes only are searched, lest a long line be searched again and again.
        const void* const found = std::memchr(data + scanned_, '\n', filled_ - scanned_);
        if (found == nullptr) {
            // The header is never looked at, however long: no need to keep it.
            filled_ = header_ && lineNumber_ == 1 ? 0 : filled_;
            // No line feed in the whole tail, so all of it counts as searched.
            scanned_ = filled_;
            return;
        }
        const auto lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        takeLine(std::string_view(data, lineEnd));
        lineStart = lineEnd + 1;
    }
    // Every line that starts here: its end is found as it is parsed, in one pass.
    while (lineStart < filled_) {
        const char* const line = data + lineStart;
        // The parser writes into the record to fill, and tookLine appends it only when all 196
        // columns came.
        const NextLine next = parser_(line, data + filled_, records_.recordToFill());
        if (next.length == kUnfinishedLine) break;
        tookLine(std::string_view(line, next.length), next.columns);
        lineStart += next.length + 1;
    }
    // Keep the unfinished line at the front of the buffer (where a long line already is).
    if (lineStart > 0) std::memmove(buffer_.get(), data + lineStart, filled_ - lineStart);
    filled_ -= lineStart;
    // The leftover ran out before any line feed, so it has been searched to its end.
    scanned_ = filled_;
}

void StatsLogReader::finish() {
    // A header with no line feed reaches takeLine here and is only counted.
    if (filled_ > 0) takeLine(std::string_view(buffer_.get(), filled_));
    filled_ = 0;
    scanned_ = 0;
}

void StatsLogReader::takeLine(std::string_view line) {
    if (header_ && lineNumber_ == 1) {
        ++lineNumber_;
        return;
    }
    tookLine(line, isBlank(line) ? 0 : parseStatsLine(line, records_.recordToFill(), scan_));
}

void StatsLogReader::tookLine(std::string_view line, std::size_t columns) {
    const std::uint64_t number = lineNumber_++;
    if (columns == kColumnCount) {
        records_.appendFilledRecord();
    } else if (onShortLine_ && !isBlank(line)) {
        onShortLine_(ShortLine{number, columns});
    }
}

void StatsLogReader::useCommaScan(CommaScan scan) {
    scan_ = scan;
    parser_ = lineParser(scan);
}

bool StatsLogReader::startsWithUtf16Mark() const {
    return leadingBytes_ == 2 && ((leading_[0] == 0xFF && leading_[1] == 0xFE) ||
                                  (leading_[0] == 0xFE && leading_[1] == 0xFF));
}

void readAll(StatsLogReader& reader, const ReadBytes& read) {
    for (;;) {
        const std::span<char> space = reader.space();
        if (space.empty()) {
            throw UnreadableLog("line " + std::to_string(reader.lineNumber()) + " is longer than " +
                                std::to_string(StatsLogReader::kMaxLineBytes) + " bytes");
        }
        const std::size_t count =
            read(space.first(std::min(space.size(), StatsLogReader::kBlockBytes)));
        if (count == 0) break;
        reader.commit(count);
        // Checked after each commit, which drops the bytes of such a log, so the throw comes with
        // the first block that shows it.
        if (reader.startsWithUtf16Mark()) {
            throw UnreadableLog(
                "it is UTF-16 text (it starts with a UTF-16 byte order mark); save it as UTF-8 or "
                "ANSI text and run again");
        }
        if (reader.headerHoldsNul()) {
            throw UnreadableLog(
                "its first line holds a NUL byte: it looks like UTF-16 text saved without a byte "
                "order mark, or is not text at all; save it as UTF-8 or ANSI text and run again");
        }
    }
    reader.finish();
}

}  // namespace statsstats
