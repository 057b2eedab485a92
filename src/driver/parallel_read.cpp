#include "driver/parallel_read.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "platform/record_memory.hpp"
#include "platform/worker_thread.hpp"
#include "statslog/read_stats_log.hpp"

namespace statsstats {
namespace {

struct Part {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;  // the last part reads on to the end of the file, should it grow
    bool first = false;
    bool last = false;
    StatsRecordList records{platform::backWithHugePages};
    // The first short lines, numbered from the part's first line: as many as the sink takes
    // one by one, as any of them may be among those it takes.
    std::vector<ShortLine> shown;
    std::uint64_t shortLines = 0;
    std::uint64_t lines = 0;
    std::exception_ptr failure;
};

// Where the line after the one that holds byte `from` starts: just after the first line feed
// found from there on; none where the log, as far as it reaches now, has no line feed there.
std::optional<std::uint64_t> nextLineStart(const RandomAccessLog& log, std::uint64_t from) {
    std::vector<char> window(std::size_t{1} << 16);
    while (from < log.size) {
        const std::size_t got = log.readAt(from, window);
        if (got == 0) break;
        if (const void* lineFeed = std::memchr(window.data(), '\n', got)) {
            return from +
                   static_cast<std::uint64_t>(static_cast<const char*>(lineFeed) - window.data()) +
                   1;
        }
        from += got;
    }
    return std::nullopt;
}

void readPart(const RandomAccessLog& log, std::uint64_t oneByOne, Part& part) {
    try {
        StatsLogReader reader(
            part.records,
            [&part, oneByOne](const ShortLine& line) {
                if (part.shown.size() < oneByOne) part.shown.push_back(line);
                ++part.shortLines;
            },
            part.first ? StatsLogReader::FirstLine::header : StatsLogReader::FirstLine::data);
        std::uint64_t at = part.begin;
        readAll(reader, [&](std::span<char> into) -> std::size_t {
            const std::uint64_t wanted =
                part.last ? into.size() : std::min<std::uint64_t>(into.size(), part.end - at);
            if (wanted == 0) return 0;
            const std::size_t got = log.readAt(at, into.first(static_cast<std::size_t>(wanted)));
            // A part that ends short of where the next begins: the log shrank meanwhile, and
            // the parts no longer join into one log.
            if (got == 0 && !part.last) throw UnreadableLog("it shrank while it was read");
            at += got;
            return got;
        });
        part.lines = reader.lineNumber() - 1;
    } catch (...) {
        part.failure = std::current_exception();
    }
}

}  // namespace

std::optional<StatsRecordList> readInParts(const RandomAccessLog& log, std::size_t parts,
                                           ShortLineSink& shortLines, std::uint64_t minPartBytes) {
    const std::uint64_t size = log.size;
    parts = static_cast<std::size_t>(
        std::min<std::uint64_t>(parts, size / std::max<std::uint64_t>(minPartBytes, 1)));
    if (parts < 2) return std::nullopt;

    std::vector<Part> cut(parts);
    try {
        // A part begins only after a line feed found in the log. Where there is none after a
        // part's place (a last line still being written, say), the part before takes the rest:
        // a cut where the log ended when it was opened would split a line that is finished
        // before the parts after it are read.
        for (std::size_t k = 1; k < parts; ++k) {
            const std::optional<std::uint64_t> begin =
                nextLineStart(log, std::max(size * k / parts, cut[k - 1].begin));
            if (!begin) {
                cut.resize(k);
                break;
            }
            cut[k].begin = *begin;
            cut[k - 1].end = *begin;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    parts = cut.size();
    if (parts < 2) return std::nullopt;
    cut.front().first = true;
    cut.back().last = true;
    cut.back().end = size;

    const std::uint64_t oneByOne = shortLines.takesOneByOne();
    std::vector<platform::WorkerThread> threads;
    std::size_t started = 1;
    try {
        threads.reserve(parts - 1);
        for (; started < parts; ++started) {
            Part& part = cut[started];
            threads.emplace_back([&log, oneByOne, &part] { readPart(log, oneByOne, part); });
        }
    } catch (const std::exception&) {
        // No thread to spare (or no memory to start one): the rest are read here.
    }
    readPart(log, oneByOne, cut[0]);
    for (std::size_t k = started; k < parts; ++k) readPart(log, oneByOne, cut[k]);
    for (platform::WorkerThread& thread : threads) thread.join();

    if (std::any_of(cut.begin(), cut.end(), [](const Part& part) { return part.failure; })) {
        return std::nullopt;
    }
    std::uint64_t firstLine = 1;
    std::uint64_t handedOver = 0;
    for (const Part& part : cut) {
        for (const ShortLine& line : part.shown) {
            if (handedOver == oneByOne) break;
            shortLines.shortLine(ShortLine{firstLine + line.lineNumber - 1, line.columns});
            ++handedOver;
        }
        firstLine += part.lines;
    }
    std::uint64_t total = 0;
    for (const Part& part : cut) total += part.shortLines;
    shortLines.moreShortLines(total - handedOver);
    StatsRecordList records = std::move(cut[0].records);
    for (std::size_t k = 1; k < parts; ++k) records.append(std::move(cut[k].records));
    return records;
}

}  // namespace statsstats
