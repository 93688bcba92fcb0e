#include "cli/shown_text.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>

#include "platform/code_page.h"

namespace {

std::string& charsetTaken() {
    static std::string charset = "UTF-8";
    return charset;
}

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
        if (byte < 0x20 || byte == 0x7F) {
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

void useLocaleCharset() {
    if (!std::setlocale(LC_CTYPE, "")) return;
    const std::string codeset = nl_langinfo(CODESET);
    // The C locale names plain ASCII: text stays as it is written.
    if (!codeset.empty() && codeset != "ANSI_X3.4-1968") useCharset(codeset);
}

void useCharset(std::string charset) {
    charsetTaken() = std::move(charset);
}

std::string ownText(std::string_view utf8) {
    return utf8ToCharset(utf8, charsetTaken());
}

std::string resultLineText(std::string_view gbk) {
    std::string text;
    appendResultLine(text, gbk);
    return text;
}

void appendResultLine(std::string& output, std::string_view gbk) {
    const std::string& charset = charsetTaken();
    if (charset == "UTF-8" || charset == "utf-8" || charset == "UTF8") {
        static GbkToUtf8 toUtf8;
        toUtf8.appendTo(output, gbk);
        return;
    }
    output += gbkToCharset(gbk, charset);
}

std::string shownPath(std::string_view path) {
    return escapedControls(path, true);
}

std::string shownReason(std::string_view reason) {
    return ownText(escapedControls(reason, false));
}
