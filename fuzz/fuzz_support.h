#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <span>

// Shared by the fuzz targets: a check that aborts (libFuzzer and the corpus
// replay both report an abort as a crash with the input that caused it), and
// a reader that takes numbers off the front of the input.

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

// Past the end of the input every number reads as 0.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return used_ >= size_; }

    std::uint8_t u8() { return used_ < size_ ? data_[used_++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::uint64_t u64() { return take(8); }

    // One of the values, chosen by the next byte; a choice past the list takes
    // the raw bits of the next read instead.
    template <typename T>
    T pick(std::initializer_list<T> values, T (FuzzInput::*raw)()) {
        const std::size_t choice = u8();
        if (choice < values.size()) return values.begin()[choice];
        return (this->*raw)();
    }

    // Up to count bytes, fewer at the end of the input.
    std::span<const std::uint8_t> bytes(std::size_t count) {
        const std::size_t available = used_ < size_ ? size_ - used_ : 0;
        const std::size_t taken = count < available ? count : available;
        const std::span<const std::uint8_t> bytes(data_ + used_, taken);
        used_ += taken;
        return bytes;
    }
    std::span<const std::uint8_t> rest() { return bytes(size_); }

private:
    std::uint64_t take(int bytes) {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= std::uint64_t{u8()} << (8 * i);
        return value;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t used_ = 0;
};
