#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Every place in [begin, end) where the needle's bytes occur, overlapping
// places included, in ascending order: found(place) for each, until it
// returns false (then false is returned). On x86-64, 128 places (AVX-512BW),
// 32 (AVX2) or 16 (SSE2) are tested at once by their first and last bytes,
// and only the places where both agree are compared whole (the SIMD-friendly
// filter of Wojciech Muła): two bytes 1..m-1 apart rule out all but one place
// in 65536 of random bytes, where a filter on the first byte alone stops
// every 256. A needle of one byte is found with memchr, and what the filter
// does not reach (the last places, other processors) with memmem.
//
// filter: the widest the processor has, or a narrower one (each is checked
// against the others by the tests, whatever processor runs them; one the
// processor lacks falls back to the next narrower).
enum class ExactFilter { Widest, Avx2, Sse2, None };
bool forEachExact(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* needle,
                  std::size_t length, const std::function<bool(const std::uint8_t*)>& found,
                  ExactFilter filter = ExactFilter::Widest);
