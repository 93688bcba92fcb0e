#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Words a decoder says of a structure — a field's name or meaning, a check, a
// note — kept typed until they are shown: a phrase in English with "%1",
// "%2", … where its arguments go, and the arguments, each a phrase of its own
// or a literal (a number, a label, a type name) that says itself. The command
// line renders them in English (english()); the windows look the phrase up in
// their translations by context and source text and fill in the arguments
// said in turn, so no layer ever parses words back.
//
// Every phrase is written through SV_WORDS(context, "English"), which lupdate
// is told about (-tr-function-alias QT_TRANSLATE_NOOP+=SV_WORDS) so the
// phrase lands in the translations without the core knowing Qt.
#define SV_WORDS(context, text) \
    ::Phrase {                  \
        context, text           \
    }

// A phrase as written: its translation context (the family of structures:
// "partition-table", "gpt", "fat", "volume") and its English source text.
struct Phrase {
    std::string_view context;
    std::string_view source;
};

struct Words {
    Phrase phrase;                 // empty source: a literal
    std::string literal;           // a literal's own text, shown as it is
    std::vector<Words> arguments;  // %1, %2, … in order
    // The number "%n" stands for, where the English changes with it; the
    // source then holds the singular and plural as "one|other".
    std::optional<std::uint64_t> count;

    friend bool operator==(const Words&, const Words&) = default;
};

// A literal: a number, a name or a label that is said as it is.
[[nodiscard]] Words literal(std::string text);

// A number said as it is, in decimal.
[[nodiscard]] Words numeral(std::uint64_t number);

// A phrase with its arguments, each a literal or a phrase of its own.
[[nodiscard]] Words say(Phrase phrase, std::vector<Words> arguments = {});

// A phrase whose English changes with count ("%n sector|%n sectors").
[[nodiscard]] Words sayCount(Phrase phrase, std::uint64_t count, std::vector<Words> arguments = {});

// The words in English, as the command line prints them.
[[nodiscard]] std::string english(const Words& words);
