// One quantity's values among several kept side by side, record by record.
#pragma once

#include <cstddef>
#include <span>

namespace statsstats {

// Value j at first[j * stride]; a plain list is one with a stride of 1.
template <class T>
struct StridedValues {
    const T* first = nullptr;
    std::size_t count = 0;
    std::size_t stride = 1;

    StridedValues() = default;
    StridedValues(const T* values, std::size_t n, std::size_t step)
        : first(values), count(n), stride(step) {}
    // A plain list reads as one.
    StridedValues(std::span<const T> values) : first(values.data()), count(values.size()) {}

    std::size_t size() const { return count; }
    const T& operator[](std::size_t j) const { return first[j * stride]; }
};

}  // namespace statsstats
