#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "disk/find_pattern.h"

// Finds a pattern in a run of bytes: every place it starts, overlapping
// places included. The longest stretch of the pattern without a wildcard is
// looked for first, with forEachExact when its bytes are exact and with a
// Boyer-Moore-Horspool search that folds ASCII case when they are not; each
// place found is then checked against the whole pattern.
class PatternMatcher {
public:
    explicit PatternMatcher(FindPattern pattern);
    ~PatternMatcher();
    PatternMatcher(const PatternMatcher&) = delete;
    PatternMatcher& operator=(const PatternMatcher&) = delete;

    [[nodiscard]] std::size_t size() const { return pattern_.size(); }
    [[nodiscard]] const FindPattern& pattern() const { return pattern_; }

    // Whether the pattern matches the size() bytes from at.
    [[nodiscard]] bool matchesAt(const std::uint8_t* at) const;

    // Calls hit(start) for every start at which the whole pattern lies in
    // data and matches, in ascending order; ends early, returning false, when
    // hit returns false.
    using Hit = std::function<bool(std::size_t start)>;
    bool forEachMatch(std::span<const std::uint8_t> data, const Hit& hit) const;

    // The same, looking only at first, first + step, first + 2 × step, ...
    bool forEachMatchEvery(std::span<const std::uint8_t> data, std::size_t first, std::size_t step,
                           const Hit& hit) const;

private:
    struct FoldingSearch;

    FindPattern pattern_;
    std::size_t anchorOffset_ = 0;  // where the longest stretch without a wildcard begins
    std::size_t anchorLength_ = 0;
    bool anchorIsExact_ = true;     // no letter to fold: memmem finds it
    bool anchorIsPattern_ = false;  // the anchor is the whole pattern, exact: no check after
    std::unique_ptr<FoldingSearch> folding_;
};
