#include "disk/exact_search.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(_WIN32)
// Windows' C library has no memmem: the first place of needle in haystack,
// found by its first byte and then compared.
const void* memmem(const void* haystack, std::size_t haystackLength, const void* needle,
                   std::size_t needleLength) {
    const auto* from = static_cast<const std::uint8_t*>(haystack);
    const auto* end = from + haystackLength;
    const auto first = *static_cast<const std::uint8_t*>(needle);
    while (static_cast<std::size_t>(end - from) >= needleLength) {
        const auto* place = static_cast<const std::uint8_t*>(
            std::memchr(from, first, static_cast<std::size_t>(end - from) - needleLength + 1));
        if (!place) return nullptr;
        if (std::memcmp(place, needle, needleLength) == 0) return place;
        from = place + 1;
    }
    return nullptr;
}
#endif

// The places from begin on that memmem finds, one call per place.
bool byMemmem(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* needle,
              std::size_t length, const std::function<bool(const std::uint8_t*)>& found) {
    for (const std::uint8_t* from = begin; from + length <= end;) {
        const auto* place = static_cast<const std::uint8_t*>(
            length == 1 ? std::memchr(from, needle[0], static_cast<std::size_t>(end - from))
                        : memmem(from, static_cast<std::size_t>(end - from), needle, length));
        if (!place) return true;
        if (!found(place)) return false;
        from = place + 1;
    }
    return true;
}

#if defined(__x86_64__)
using Found = std::function<bool(const std::uint8_t*)>;

// The candidates of one block of places, in ascending order: bit i stands
// for place + i. False when found asked to end.
bool checkCandidates(std::uint64_t candidates, const std::uint8_t* place,
                     const std::uint8_t* needle, std::size_t length, const Found& found) {
    while (candidates != 0) {
        const std::uint8_t* candidate = place + __builtin_ctzll(candidates);
        candidates &= candidates - 1;
        if (length > 2 && std::memcmp(candidate + 1, needle + 1, length - 2) != 0) continue;
        if (!found(candidate)) return false;
    }
    return true;
}

// The candidates among the 64 places from block: the heads' comparison masks
// the tails' one.
__attribute__((target("avx512bw"))) __mmask64 candidatesOf64(const std::uint8_t* block,
                                                             std::size_t length, __m512i first,
                                                             __m512i last) {
    const __m512i heads = _mm512_loadu_si512(block);
    const __m512i tails = _mm512_loadu_si512(block + length - 1);
    return _mm512_mask_cmpeq_epi8_mask(_mm512_cmpeq_epi8_mask(heads, first), tails, last);
}

// 128 places at a time, as two blocks of 64 tested together; place is left
// at the first place not tested. On random bytes one pair of blocks in about
// 500 holds a candidate, so the loop is kept to loads and compares with one
// branch per pair.
__attribute__((target("avx512bw"))) bool filterAvx512(const std::uint8_t*& place,
                                                      const std::uint8_t* end,
                                                      const std::uint8_t* needle,
                                                      std::size_t length, const Found& found) {
    const __m512i first = _mm512_set1_epi8(static_cast<char>(needle[0]));
    const __m512i last = _mm512_set1_epi8(static_cast<char>(needle[length - 1]));
    for (; place + length - 1 + 128 <= end; place += 128) {
        const __mmask64 low = candidatesOf64(place, length, first, last);
        const __mmask64 high = candidatesOf64(place + 64, length, first, last);
        if ((low | high) == 0) continue;
        if (!checkCandidates(low, place, needle, length, found) ||
            !checkCandidates(high, place + 64, needle, length, found)) {
            return false;
        }
    }
    return true;
}

// 32 places at a time.
__attribute__((target("avx2"))) bool filterAvx2(const std::uint8_t*& place, const std::uint8_t* end,
                                                const std::uint8_t* needle, std::size_t length,
                                                const Found& found) {
    const __m256i first = _mm256_set1_epi8(static_cast<char>(needle[0]));
    const __m256i last = _mm256_set1_epi8(static_cast<char>(needle[length - 1]));
    for (; place + length - 1 + 32 <= end; place += 32) {
        const __m256i heads = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(place));
        const __m256i tails =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(place + length - 1));
        const auto candidates = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(heads, first), _mm256_cmpeq_epi8(tails, last))));
        if (candidates != 0 && !checkCandidates(candidates, place, needle, length, found)) {
            return false;
        }
    }
    return true;
}

// 16 places at a time, with the SSE2 every x86-64 processor has.
bool filterSse2(const std::uint8_t*& place, const std::uint8_t* end, const std::uint8_t* needle,
                std::size_t length, const Found& found) {
    const __m128i first = _mm_set1_epi8(static_cast<char>(needle[0]));
    const __m128i last = _mm_set1_epi8(static_cast<char>(needle[length - 1]));
    for (; place + length - 1 + 16 <= end; place += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place + length - 1));
        const auto candidates = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
        if (candidates != 0 && !checkCandidates(candidates, place, needle, length, found)) {
            return false;
        }
    }
    return true;
}

const bool kHasAvx512 = __builtin_cpu_supports("avx512bw");
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

// The filter asked for, or the widest narrower one the processor has.
bool filterAsAsked(ExactFilter filter, const std::uint8_t*& place, const std::uint8_t* end,
                   const std::uint8_t* needle, std::size_t length, const Found& found) {
    if (filter == ExactFilter::Widest && kHasAvx512) {
        return filterAvx512(place, end, needle, length, found);
    }
    if ((filter == ExactFilter::Widest || filter == ExactFilter::Avx2) && kHasAvx2) {
        return filterAvx2(place, end, needle, length, found);
    }
    return filterSse2(place, end, needle, length, found);
}
#endif

}  // namespace

bool forEachExact(const std::uint8_t* begin, const std::uint8_t* end, const std::uint8_t* needle,
                  std::size_t length, const std::function<bool(const std::uint8_t*)>& found,
                  [[maybe_unused]] ExactFilter filter) {
    if (length == 0 || end - begin < static_cast<std::ptrdiff_t>(length)) return true;
    const std::uint8_t* place = begin;
#if defined(__x86_64__)
    if (length >= 2 && filter != ExactFilter::None &&
        !filterAsAsked(filter, place, end, needle, length, found)) {
        return false;
    }
#endif
    return byMemmem(place, end, needle, length, found);
}
