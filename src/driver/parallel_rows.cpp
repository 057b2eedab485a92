#include "driver/parallel_rows.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/worker_thread.hpp"

namespace statsstats {
namespace {

// A row's own work (its 145 values written out), counted in records gathered: rows without
// records cost something too.
constexpr std::uint64_t kRowWork = 64;
// Rows in a batch at most, so that a huge table is held a few batches at a time.
constexpr std::size_t kMaxBatchRows = 256;

struct Batch {
    std::size_t first = 0;
    std::size_t last = 0;
    std::string text;
    std::exception_ptr failure;
};

}  // namespace

void writeRowsInParallel(const SummaryRows& rows, std::size_t threads,
                         const std::function<void(std::string_view)>& sink) {
    threads = std::max<std::size_t>(threads, 1);
    std::uint64_t work = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) work += rows.recordsOf(row) + kRowWork;
    // A table that fits in one batch per thread is built in one round.
    const std::uint64_t workPerBatch = std::max<std::uint64_t>(work / threads, 1);

    std::vector<RowWriter> writers(threads);
    std::vector<Batch> round(threads);
    for (std::size_t next = 0; next < rows.size();) {
        std::size_t batches = 0;
        for (; batches < threads && next < rows.size(); ++batches) {
            Batch& batch = round[batches];
            batch.first = batch.last = next;
            for (std::uint64_t batchWork = 0;
                 batch.last < rows.size() && batchWork < workPerBatch &&
                 batch.last - batch.first < kMaxBatchRows;
                 ++batch.last) {
                batchWork += rows.recordsOf(batch.last) + kRowWork;
            }
            next = batch.last;
        }
        const auto build = [&](std::size_t b) {
            try {
                round[b].text.clear();
                writers[b].append(rows, round[b].first, round[b].last, round[b].text);
            } catch (...) {
                round[b].failure = std::current_exception();
            }
        };
        std::vector<platform::WorkerThread> helpers;
        std::size_t started = 1;
        try {
            helpers.reserve(batches - 1);
            for (; started < batches; ++started) {
                helpers.emplace_back([&build, started] { build(started); });
            }
        } catch (const std::exception&) {
            // No thread to spare (or no memory to start one): the rest are built here.
        }
        build(0);
        for (std::size_t b = started; b < batches; ++b) build(b);
        for (platform::WorkerThread& helper : helpers) helper.join();
        for (std::size_t b = 0; b < batches; ++b) {
            if (round[b].failure) {
                // Built again here, with the memory the other threads have given back, before
                // the table is given up.
                round[b].failure = nullptr;
                build(b);
                if (round[b].failure) std::rethrow_exception(round[b].failure);
            }
            sink(round[b].text);
        }
    }
}

}  // namespace statsstats
