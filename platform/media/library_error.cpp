#include "platform/media/library_error.h"

#include <cctype>

namespace {

// "libqcow_file_open: unable to open file" -> "unable to open file": the
// prefix is an identifier followed by ": ".
std::string_view withoutFunctionName(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() &&
           (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_')) {
        ++i;
    }
    if (i > 0 && line.substr(i, 2) == ": ") return line.substr(i + 2);
    return line;
}

std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && (space(text.back()) || text.back() == '.')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string condenseLibraryError(std::string_view backtrace) {
    // The first non-empty line is the innermost cause.
    while (!backtrace.empty()) {
        const std::size_t end = backtrace.find('\n');
        const std::string_view line = trimmed(backtrace.substr(0, end));
        if (!line.empty()) return std::string(trimmed(withoutFunctionName(line)));
        if (end == std::string_view::npos) break;
        backtrace.remove_prefix(end + 1);
    }
    return {};
}
