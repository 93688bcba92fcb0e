/*
 * Builds Words and renders them in English. Whether the phrase's source is empty tells a literal
 * from a phrase, so each builder fills one side only, and english() calls itself for each argument
 * it fills in, which lets phrases nest.
 */
#include "structures/model/words.h"

#include <utility>

Words literal(std::string text) {
    Words words;
    words.literal = std::move(text);
    return words;
}

Words numeral(std::uint64_t number) {
    return literal(std::to_string(number));
}

Words say(Phrase phrase, std::vector<Words> arguments) {
    Words words;
    words.phrase = phrase;
    words.arguments = std::move(arguments);
    return words;
}

Words sayCount(Phrase phrase, std::uint64_t count, std::vector<Words> arguments) {
    Words words = say(phrase, std::move(arguments));
    words.count = count;
    return words;
}

namespace {

// The English form of a source that may hold "one|other".
std::string_view englishForm(const Words& words) {
    const std::string_view source = words.phrase.source;
    const std::size_t bar = source.find('|');
    // Without a count a '|' is ordinary text and the source is kept whole. With one, "%n sector|%n
    // sectors" gives the left form for 1 and the right for 0, 2 and up.
    if (!words.count || bar == std::string_view::npos) return source;
    return *words.count == 1 ? source.substr(0, bar) : source.substr(bar + 1);
}

}  // namespace

std::string english(const Words& words) {
    if (words.phrase.source.empty()) return words.literal;
    const std::string_view form = englishForm(words);
    std::string text;
    // One pass, so an argument's own "%1" is never filled again.
    for (std::size_t i = 0; i < form.size(); ++i) {
        // The NUL stands in after the last character, so a closing '%' matches no placeholder and
        // is copied.
        const char next = i + 1 < form.size() ? form[i + 1] : '\0';
        if (form[i] == '%' && next == 'n' && words.count) {
            text += std::to_string(*words.count);
            ++i;
        } else if (form[i] == '%' && next >= '1' && next <= '9' &&
                   static_cast<std::size_t>(next - '1') < words.arguments.size()) {
            text += english(words.arguments[static_cast<std::size_t>(next - '1')]);
            ++i;
        } else {
            // A placeholder with nothing to fill it also lands here and stays as written, such as
            // "%3" with two arguments or "%n" without a count.
            text += form[i];
        }
    }
    return text;
}
