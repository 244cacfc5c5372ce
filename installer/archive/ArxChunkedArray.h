// A growing array of plain values kept in blocks of one size: it never moves what it holds, so
// growing it costs one block at most instead of a copy of everything, and a listing of millions
// of items never needs its memory twice over while it grows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

template <typename T>
class TArxChunkedArray {
public:
    static constexpr size_t kBlock = 4096;

    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

    T operator[](size_t index) const { return blocks_[index / kBlock][index % kBlock]; }
    T& operator[](size_t index) { return blocks_[index / kBlock][index % kBlock]; }
    // The value at index, or a zero value past the end: a column filled only as far as its
    // last present value answers for every item.
    T At(size_t index) const { return index < size_ ? (*this)[index] : T{}; }

    // Grows with zero values; never shrinks.
    void Resize(size_t size) {
        while (blocks_.size() * kBlock < size)
            blocks_.push_back(std::make_unique<T[]>(kBlock));
        size_ = std::max(size_, size);
    }

    // Forgets the values from `size` on; their blocks stay for the values that replace them.
    void Truncate(size_t size) { size_ = std::min(size_, size); }

    void PushBack(T value) {
        Resize(size_ + 1);
        (*this)[size_ - 1] = value;
    }

    // Appends count values, across block boundaries.
    void Append(const T* values, size_t count) {
        size_t at = size_;
        Resize(size_ + count);
        while (count > 0) {
            size_t take = std::min(count, kBlock - at % kBlock);
            std::copy(values, values + take, &(*this)[at]);
            values += take;
            at += take;
            count -= take;
        }
    }

    // Copies [start, start + count) out to `out`.
    void CopyOut(size_t start, size_t count, T* out) const {
        while (count > 0) {
            size_t take = std::min(count, kBlock - start % kBlock);
            const T* from = &blocks_[start / kBlock][start % kBlock];
            out = std::copy(from, from + take, out);
            start += take;
            count -= take;
        }
    }

    void Clear() {
        blocks_.clear();
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};
