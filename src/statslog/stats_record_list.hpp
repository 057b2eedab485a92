// The records of a whole stats log, in log order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "statslog/stats_record.hpp"

namespace statsstats {

// Grows in aligned chunks the size of an x86-64 huge page: a record never moves, and growing
// never holds old and new storage at once (docs/DESIGN.md, section 1). A line is parsed straight
// into `recordToFill()`, whose numbers are unset until the parser has set them all, and joins the
// list with appendFilledRecord().
class StatsRecordList {
  public:
    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
    // Asks the system to back a whole new chunk at once (with huge pages, say).
    using BackChunk = void (*)(void* chunk, std::size_t bytes);

    explicit StatsRecordList(BackChunk backChunk = nullptr) : backChunk_(backChunk) {}
    StatsRecordList(StatsRecordList&& other) noexcept { swap(other); }
    StatsRecordList& operator=(StatsRecordList&& other) noexcept {
        StatsRecordList(std::move(other)).swap(*this);
        return *this;
    }
    StatsRecordList(const StatsRecordList&) = delete;
    StatsRecordList& operator=(const StatsRecordList&) = delete;
    ~StatsRecordList() {
        clear();
        for (StatsRecord* chunk : chunks_) ::operator delete(chunk, kAlignment);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const StatsRecord& operator[](std::size_t i) const { return *slot(i); }

    // Appends the records of `other` after these, taking over its chunks: no record moves.
    // Reads of several parts of a log, each into a list of its own, are joined so.
    void append(StatsRecordList&& other) {
        dropRecordToFill();
        other.dropRecordToFill();
        if (other.size_ == 0) return;
        if (size_ == 0) {
            swap(other);
            return;
        }
        // Room first, so that a failure leaves both lists as they were.
        joined_.reserve(joined_.size() + 1 + other.joined_.size());
        chunks_.reserve(chunks_.size() + other.chunks_.size());
        joined_.push_back({size_, chunks_.size()});
        for (const Segment& s : other.joined_) {
            joined_.push_back({size_ + s.first, chunks_.size() + s.firstChunk});
        }
        chunks_.insert(chunks_.end(), other.chunks_.begin(), other.chunks_.end());
        size_ += other.size_;
        constructed_ = size_;
        other.chunks_.clear();
        other.joined_.clear();
        other.size_ = 0;
        other.constructed_ = 0;
        forgetNextSlot();
        other.forgetNextSlot();
    }

    // Empties the list but keeps its chunks, for a caller that reads log after log (the fuzz
    // target: a fresh chunk for each input costs it three quarters of its speed).
    void clear() {
        for (std::size_t i = 0; i < constructed_; ++i) std::destroy_at(slot(i));
        joined_.clear();
        size_ = 0;
        constructed_ = 0;
        forgetNextSlot();
    }

    // Where the record after the last goes, kept from one call to the next within a chunk: once
    // per line.
    StatsRecord& recordToFill() {
        if (constructed_ == size_) {
            if (nextSlot_ == chunkEnd_) findNextSlot();
            std::construct_at(nextSlot_, ToBeFilled{});
            ++constructed_;
        }
        return *nextSlot_;
    }
    void appendFilledRecord() {
        ++size_;
        ++nextSlot_;
    }

  private:
    static constexpr std::align_val_t kAlignment{kChunkBytes};
    static constexpr std::size_t kChunkSize = kChunkBytes / sizeof(StatsRecord);

    // Records from `first` on fill whole chunks from chunks_[firstChunk] on. A list holds one
    // segment, and one more for each list appended to it.
    struct Segment {
        std::size_t first;
        std::size_t firstChunk;
    };

    Segment segmentOf(std::size_t i) const {
        if (joined_.empty() || i < joined_.front().first) return {0, 0};
        // The last segment that starts at or before i.
        return *(std::upper_bound(joined_.begin(), joined_.end(), i,
                                  [](std::size_t j, const Segment& s) { return j < s.first; }) -
                 1);
    }

    // The division is by a constant: the compiler makes it a multiplication.
    StatsRecord* slot(std::size_t i) const {
        const Segment s = segmentOf(i);
        const std::size_t j = i - s.first;
        return chunks_[s.firstChunk + j / kChunkSize] + j % kChunkSize;
    }

    // Where record size_ goes, in a chunk of its own if it needs one.
    void findNextSlot() {
        const Segment last = segmentOf(size_);
        const std::size_t chunk = last.firstChunk + (size_ - last.first) / kChunkSize;
        if (chunk == chunks_.size()) {
            // Room first, so that storing the new chunk cannot fail and leak it.
            if (chunks_.size() == chunks_.capacity()) chunks_.reserve(2 * chunks_.size() + 1);
            void* const memory = ::operator new(kChunkBytes, kAlignment);
            if (backChunk_ != nullptr) backChunk_(memory, kChunkBytes);
            chunks_.push_back(static_cast<StatsRecord*>(memory));
        }
        nextSlot_ = slot(size_);
        chunkEnd_ = chunks_[chunk] + kChunkSize;
    }

    void forgetNextSlot() noexcept { nextSlot_ = chunkEnd_ = nullptr; }

    void dropRecordToFill() noexcept {
        if (constructed_ > size_) std::destroy_at(slot(size_));
        constructed_ = size_;
    }

    void swap(StatsRecordList& other) noexcept {
        chunks_.swap(other.chunks_);
        joined_.swap(other.joined_);
        std::swap(size_, other.size_);
        std::swap(constructed_, other.constructed_);
        std::swap(backChunk_, other.backChunk_);
        std::swap(nextSlot_, other.nextSlot_);
        std::swap(chunkEnd_, other.chunkEnd_);
    }

    std::vector<StatsRecord*> chunks_;
    std::vector<Segment> joined_;  // the segments after the first, which starts at record 0
    std::size_t size_ = 0;
    std::size_t constructed_ = 0;  // size_, or size_ + 1 once the record to fill exists
    BackChunk backChunk_ = nullptr;
    // Where record size_ goes and where its chunk ends; both null when not known.
    StatsRecord* nextSlot_ = nullptr;
    StatsRecord* chunkEnd_ = nullptr;
};

}  // namespace statsstats
