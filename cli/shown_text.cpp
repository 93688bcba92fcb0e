/*
 * Converts and escapes what the command line prints, around one charset kept for the whole
 * process. useCharset replaces that charset, and the other functions read it at each call, so it
 * has to be set before text is made: strings already returned stay as they were. Paths and system
 * reasons pass through escapedControls first.
 */
#include "cli/shown_text.h"

#include <array>
#include <cstdio>
#include <optional>

#include "disk/result_line.h"
#include "platform/code_page.h"

namespace {

// A function's static is built on its first use, so the charset is ready even for a caller that
// runs during static initialization. The reference lets useCharset assign to it.
std::string& charsetTaken() {
    static std::string charset = "UTF-8";
    return charset;
}

// The result line's three labels in the charset taken, converted when first
// needed after it is taken.
std::optional<std::array<std::string, 3>>& labelsTaken() {
    static std::optional<std::array<std::string, 3>> labels;
    return labels;
}

// Works byte by byte and leaves bytes from 0x80 up alone, so multibyte UTF-8 characters come
// through whole.
std::string escapedControls(std::string_view text, bool doubleBackslash) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\a':
                shown += "\\a";
                continue;
            case '\b':
                shown += "\\b";
                continue;
            case '\t':
                shown += "\\t";
                continue;
            case '\n':
                shown += "\\n";
                continue;
            case '\v':
                shown += "\\v";
                continue;
            case '\f':
                shown += "\\f";
                continue;
            case '\r':
                shown += "\\r";
                continue;
            case '\\':
                shown += doubleBackslash ? "\\\\" : "\\";
                continue;
            default:
                break;
        }
        // Compared as unsigned: where char is signed, a byte from 0x80 up would be negative and
        // count as a control.
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, three octal digits and the terminating null: escape, 0x1B,
            // becomes \033.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            shown += octal;
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace

void useCharset(std::string charset) {
    charsetTaken() = std::move(charset);
    // Without the reset, appendResultLine would go on using labels in the charset before.
    labelsTaken().reset();
}

std::string ownText(std::string_view utf8) {
    return utf8ToCharset(utf8, charsetTaken());
}

std::string resultLineText(std::string_view gbk) {
    return gbkToCharset(gbk, charsetTaken());
}

void appendResultLine(std::string& output, std::uint32_t cylinder, std::uint32_t head,
                      std::uint32_t sector) {
    auto& labels = labelsTaken();
    if (!labels) {
        // Empty labels mean none were converted since the charset was last set; later lines reuse
        // these three.
        labels = {resultLineText(kGbkResultLineLabels.cylinder),
                  resultLineText(kGbkResultLineLabels.head),
                  resultLineText(kGbkResultLineLabels.sector)};
    }
    appendResultLineWith(output, cylinder, head, sector,
                         {(*labels)[0], (*labels)[1], (*labels)[2]});
}

std::string textForJson(std::string_view text) {
    return charsetToUtf8(text, charsetTaken());
}

std::optional<std::string> typedText(std::string_view text) {
    return encodingToUtf8(text, charsetTaken().c_str());
}

const std::string& charsetTakenName() {
    return charsetTaken();
}

std::string shownPathOn(std::string_view path, PathSystem system) {
    return escapedControls(path, system == PathSystem::Posix);
}

std::string shownPath(std::string_view path) {
    return shownPathOn(path, kThisPathSystem);
}

std::string shownReason(std::string_view reason) {
    // Escaped before the conversion, and backslashes stay single, since a reason is prose and no
    // file name.
    return ownText(escapedControls(reason, false));
}
