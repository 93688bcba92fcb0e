/*
 * Searches bytes for a pattern whose positions are exact, case-folded letters or wildcards. The
 * constructor picks the longest wildcard-free stretch as the anchor and decides once how to look
 * for it, building a folding searcher only when the anchor holds a letter. forEachMatch then runs
 * over the anchor's possible places and turns each find back into a pattern start, which matchesAt
 * confirms unless the anchor is the whole exact pattern. forEachMatchEvery skips the anchor and
 * tests the stepped starts directly.
 */
#include "disk/pattern_matcher.h"

#include "disk/exact_search.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

std::uint8_t foldCase(std::uint8_t byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<std::uint8_t>(byte + ('a' - 'A')) : byte;
}

// Bytes that FoldedEqual calls equal must hash alike, or the searcher's skip table would miss one
// case of a letter and jump over matches.
struct FoldedHash {
    std::size_t operator()(std::uint8_t byte) const { return foldCase(byte); }
};
struct FoldedEqual {
    bool operator()(std::uint8_t a, std::uint8_t b) const { return foldCase(a) == foldCase(b); }
};

}  // namespace

// The anchor with its letters folded; folding is looser than any byte's own
// rule, so every true match is among the places it finds.
struct PatternMatcher::FoldingSearch {
    explicit FoldingSearch(std::vector<std::uint8_t> anchorBytes)
        : anchor(std::move(anchorBytes)),
          searcher(anchor.begin(), anchor.end(), FoldedHash{}, FoldedEqual{}) {}

    // Declared before searcher because searcher is built from iterators into it; it must stay
    // unchanged while searcher is in use.
    std::vector<std::uint8_t> anchor;
    std::boyer_moore_horspool_searcher<std::vector<std::uint8_t>::const_iterator, FoldedHash,
                                       FoldedEqual>
        searcher;
};

PatternMatcher::PatternMatcher(FindPattern pattern) : pattern_(std::move(pattern)) {
    // The longest stretch without a wildcard; parsing refuses wildcards only.
    for (std::size_t begin = 0; begin < pattern_.size();) {
        if (pattern_.kinds[begin] == PatternByte::Any) {
            ++begin;
            continue;
        }
        std::size_t end = begin;
        while (end < pattern_.size() && pattern_.kinds[end] != PatternByte::Any) ++end;
        // Strictly longer, so the first of equal stretches wins. With two exact bytes, a wildcard
        // and three exact bytes, the anchor ends up at offset 3 with length 3.
        if (end - begin > anchorLength_) {
            anchorOffset_ = begin;
            anchorLength_ = end - begin;
        }
        begin = end;
    }
    const auto anchorKinds = std::span(pattern_.kinds).subspan(anchorOffset_, anchorLength_);
    anchorIsExact_ =
        std::ranges::all_of(anchorKinds, [](PatternByte k) { return k == PatternByte::Exact; });
    anchorIsPattern_ = anchorIsExact_ && anchorLength_ == pattern_.size();
    if (!anchorIsExact_) {
        folding_ = std::make_unique<FoldingSearch>(std::vector<std::uint8_t>(
            pattern_.bytes.begin() + static_cast<std::ptrdiff_t>(anchorOffset_),
            pattern_.bytes.begin() + static_cast<std::ptrdiff_t>(anchorOffset_ + anchorLength_)));
    }
}

PatternMatcher::~PatternMatcher() = default;

bool PatternMatcher::matchesAt(const std::uint8_t* at) const {
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
        switch (pattern_.kinds[i]) {
            case PatternByte::Exact:
                if (at[i] != pattern_.bytes[i]) return false;
                break;
            // Only the data byte is folded, so the pattern must hold its letters in lower case.
            case PatternByte::Letter:
                if (foldCase(at[i]) != pattern_.bytes[i]) return false;
                break;
            case PatternByte::Any:
                break;
        }
    }
    return true;
}

bool PatternMatcher::forEachMatch(std::span<const std::uint8_t> data, const Hit& hit) const {
    const std::size_t m = pattern_.size();
    if (m == 0 || data.size() < m) return true;
    const std::size_t starts = data.size() - m + 1;
    // Anchor places q + anchorOffset_ for the starts q; each anchor lies in data.
    const std::uint8_t* const hay = data.data() + anchorOffset_;
    // Ends right after the anchor of the last possible start. For 10 data bytes, a pattern of 4
    // and an anchor of 2 at offset 1, there are 7 starts and hayEnd is data + 9.
    const std::uint8_t* const hayEnd = hay + starts - 1 + anchorLength_;
    const std::uint8_t* const needle = pattern_.bytes.data() + anchorOffset_;
    // False means hit asked to stop; a place that fails the full check returns true, so the search
    // goes on.
    const auto place = [&](const std::uint8_t* found) {
        const auto start = static_cast<std::size_t>(found - hay);
        return !(anchorIsPattern_ || matchesAt(data.data() + start)) || hit(start);
    };
    if (anchorIsExact_) return forEachExact(hay, hayEnd, needle, anchorLength_, place);
    for (const std::uint8_t* from = hay; from + anchorLength_ <= hayEnd;) {
        const std::uint8_t* found = folding_->searcher(from, hayEnd).first;
        if (found == hayEnd) return true;
        if (!place(found)) return false;
        from = found + 1;  // overlapping places too
    }
    return true;
}

bool PatternMatcher::forEachMatchEvery(std::span<const std::uint8_t> data, std::size_t first,
                                       std::size_t step, const Hit& hit) const {
    const std::size_t m = pattern_.size();
    // The size test keeps data.size() - m from wrapping below, and a step of 0 would never
    // advance.
    if (m == 0 || data.size() < m || step == 0) return true;
    for (std::size_t start = first; start <= data.size() - m; start += step) {
        if (matchesAt(data.data() + start) && !hit(start)) return false;
    }
    return true;
}
