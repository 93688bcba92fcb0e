#pragma once

#include <cstddef>
#include <cstdlib>
#if defined(_WIN32)
#include <malloc.h>
#endif

// Memory at an alignment for reads of whole sectors: C's aligned_alloc,
// which Windows' C library lacks and serves with its own pair of calls.
// What allocateAligned gives, only freeAligned takes back.
[[nodiscard]] inline void* allocateAligned(std::size_t alignment, std::size_t bytes) {
#if defined(_WIN32)
    return _aligned_malloc(bytes, alignment);
#else
    return std::aligned_alloc(alignment, bytes);
#endif
}

inline void freeAligned(void* memory) {
#if defined(_WIN32)
    _aligned_free(memory);
#else
    std::free(memory);
#endif
}
