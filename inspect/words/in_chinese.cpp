#include "inspect/words/in_chinese.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "inspect/words/phrase.h"

namespace {

constexpr std::string_view kHole = "{}";

// A phrase with open parts: the literal pieces around them (one more piece
// than parts; the first and last may be empty).
struct Pattern {
    std::vector<std::string_view> pieces;
    std::string_view chinese;
    std::size_t literalLength = 0;
};

Pattern patternOf(const Phrase& phrase) {
    Pattern pattern{{}, phrase.chinese, 0};
    std::string_view rest = phrase.english;
    for (std::size_t hole = rest.find(kHole); hole != std::string_view::npos;
         hole = rest.find(kHole)) {
        pattern.pieces.push_back(rest.substr(0, hole));
        rest.remove_prefix(hole + kHole.size());
    }
    pattern.pieces.push_back(rest);
    for (std::string_view piece : pattern.pieces) pattern.literalLength += piece.size();
    return pattern;
}

// Whether text, from pos on, matches the pattern's pieces from piece on, each
// open part at least one character long; parts collects what they cover.
bool matchFrom(const Pattern& pattern, std::size_t piece, std::string_view text, std::size_t pos,
               std::vector<std::string_view>& parts) {
    const std::string_view literal = pattern.pieces[piece];
    if (piece + 1 == pattern.pieces.size()) {  // the last piece ends the text
        if (text.size() < pos + 1 + literal.size() || !text.ends_with(literal)) return false;
        parts.push_back(text.substr(pos, text.size() - literal.size() - pos));
        return true;
    }
    for (std::size_t at = text.find(literal, pos + 1); at != std::string_view::npos;
         at = text.find(literal, at + 1)) {
        parts.push_back(text.substr(pos, at - pos));
        if (matchFrom(pattern, piece + 1, text, at + literal.size(), parts)) return true;
        parts.pop_back();
    }
    return false;
}

bool match(const Pattern& pattern, std::string_view text, std::vector<std::string_view>& parts) {
    parts.clear();
    if (!text.starts_with(pattern.pieces.front())) return false;
    return matchFrom(pattern, 1, text, pattern.pieces.front().size(), parts);
}

class PhraseBooks {
public:
    PhraseBooks() {
        for (const auto book :
             {partitionTablePhrases(), gptPhrases(), fatPhrases(), volumePhrases()}) {
            for (const Phrase& phrase : book) {
                Pattern pattern = patternOf(phrase);
                if (pattern.pieces.size() == 1) {
                    exact_.emplace(phrase.english, phrase.chinese);
                } else if (pattern.literalLength > 0) {  // "{}" alone would say itself forever
                    patterns_.push_back(std::move(pattern));
                }
            }
        }
        // The phrase that fixes the most of the text wins.
        std::stable_sort(patterns_.begin(), patterns_.end(), [](const auto& a, const auto& b) {
            return a.literalLength > b.literalLength;
        });
    }

    [[nodiscard]] std::string say(std::string_view english) const {
        // Text in quotes is the disk's own, a label or a partition's name, and
        // is shown as it is stored: a partition named "unused" stays so.
        if (english.size() >= 2 && english.front() == '"' && english.back() == '"')
            return std::string(english);
        if (const auto found = exact_.find(english); found != exact_.end())
            return std::string(found->second);
        std::vector<std::string_view> parts;
        for (const Pattern& pattern : patterns_) {
            if (match(pattern, english, parts)) return fill(pattern, parts);
        }
        return std::string(english);
    }

private:
    // Whether the phrase puts part in quotes (a text in quotes of its own
    // says itself: see say).
    [[nodiscard]] static bool quoted(const Pattern& pattern, std::size_t part) {
        return pattern.pieces[part].ends_with('"') && pattern.pieces[part + 1].starts_with('"');
    }

    // The Chinese with each "{}" (the next part) or "{N}" (part N) said in turn.
    [[nodiscard]] std::string fill(const Pattern& pattern,
                                   const std::vector<std::string_view>& parts) const {
        std::string_view chinese = pattern.chinese;
        std::string text;
        std::size_t next = 0;
        while (!chinese.empty()) {
            const std::size_t open = chinese.find('{');
            const std::size_t close = chinese.find('}', open);
            if (open == std::string_view::npos || close == std::string_view::npos) break;
            text.append(chinese.substr(0, open));
            const std::string_view index = chinese.substr(open + 1, close - open - 1);
            const std::size_t part = index.empty() ? next++ : std::stoul(std::string(index)) - 1;
            if (part < parts.size())
                text += quoted(pattern, part) ? std::string(parts[part]) : say(parts[part]);
            chinese.remove_prefix(close + 1);
        }
        text.append(chinese);
        return text;
    }

    std::unordered_map<std::string_view, std::string_view> exact_;
    std::vector<Pattern> patterns_;
};

}  // namespace

std::string inChinese(std::string_view english) {
    static const PhraseBooks books;
    return books.say(english);
}
