#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Every place in [begin, end) where the needle's bytes occur, overlapping
// places included, in ascending order: found(place) for each, until it
// returns false (then false is returned). On x86-64, 32 places (AVX2) or 16
// (SSE2) are tested at once by their first and last bytes, and only the
// places where both agree are compared whole (the SIMD-friendly filter of
// Wojciech Muła); a needle of one byte is found with memchr, and what the
// filter does not reach (the last places, other processors) with memmem.
//
// filter: the widest the processor has, or a narrower one (each is checked
// against the others by the tests, whatever processor runs them).
enum class ExactFilter { Widest, Sse2, None };
bool forEachExact(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* needle,
                  std::size_t length, const std::function<bool(const std::uint8_t*)>& found,
                  ExactFilter filter = ExactFilter::Widest);
