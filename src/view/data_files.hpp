// How many data files a log's records come from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "statslog/stats_record_list.hpp"

namespace statsstats::view {

// A key of SipHash, drawn afresh for each run by the caller from the system's entropy.
using SipKey = std::array<std::uint64_t, 2>;

// SipHash-2-4 (Aumasson and Bernstein) of `text` under `key`: a log's author, not knowing the
// key, cannot choose names that share a bucket and make counting them quadratic.
std::uint64_t sipHash24(const SipKey& key, std::string_view text);

// The distinct file names of the records, hashed under `key`. A data file's lines come one after
// another, so a name is looked up only where it changes.
std::size_t countDataFiles(const StatsRecordList& records, const SipKey& key);

}  // namespace statsstats::view
