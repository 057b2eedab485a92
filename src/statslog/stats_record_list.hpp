// The records of a whole stats log, in log order.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "statslog/stats_record.hpp"

namespace statsstats {

// Grows in aligned chunks the size of an x86-64 huge page: a record never moves, and growing
// never holds old and new storage at once (docs/DESIGN.md, section 1). A line is parsed straight
// into `spare()`, whose numbers are unset until the parser has set them all.
class StatsRecordList {
  public:
    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
    // Asks the system to back a whole new chunk at once; called from the second chunk on.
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
        for (std::size_t i = 0; i < constructed_; ++i) std::destroy_at(slot(i));
        for (StatsRecord* chunk : chunks_) ::operator delete(chunk, kAlignment);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const StatsRecord& operator[](std::size_t i) const { return *slot(i); }

    StatsRecord& spare() {
        if (constructed_ == size_) {
            if (size_ / kChunkSize == chunks_.size()) {
                // Room first, so that storing the new chunk cannot fail and leak it.
                if (chunks_.size() == chunks_.capacity()) chunks_.reserve(2 * chunks_.size() + 1);
                void* const chunk = ::operator new(kChunkBytes, kAlignment);
                if (backChunk_ != nullptr && !chunks_.empty()) backChunk_(chunk, kChunkBytes);
                chunks_.push_back(static_cast<StatsRecord*>(chunk));
            }
            std::construct_at(slot(size_), ToBeFilled{});
            ++constructed_;
        }
        return *slot(size_);
    }
    void commitSpare() { ++size_; }

  private:
    static constexpr std::align_val_t kAlignment{kChunkBytes};
    static constexpr std::size_t kChunkSize = kChunkBytes / sizeof(StatsRecord);

    // The division is by a constant: the compiler makes it a multiplication.
    StatsRecord* slot(std::size_t i) const { return chunks_[i / kChunkSize] + i % kChunkSize; }

    void swap(StatsRecordList& other) noexcept {
        chunks_.swap(other.chunks_);
        std::swap(size_, other.size_);
        std::swap(constructed_, other.constructed_);
        std::swap(backChunk_, other.backChunk_);
    }

    std::vector<StatsRecord*> chunks_;
    std::size_t size_ = 0;
    std::size_t constructed_ = 0;  // size_, or size_ + 1 once the spare exists
    BackChunk backChunk_ = nullptr;
};

}  // namespace statsstats
