#include "cli/win32_text_sink.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/code_page.h"
#include "platform/win32_text.h"

namespace {

// How many bytes the UTF-8 sequence led by byte takes; 1 for a byte that
// leads none.
std::size_t sequenceLength(unsigned char byte) {
    if (byte >= 0xF0 && byte <= 0xF7) return 4;
    if (byte >= 0xE0) return 3;
    if (byte >= 0xC0) return 2;
    return 1;
}

// Where the last, unfinished character of text begins; text.size() when it
// ends whole.
std::size_t unfinishedTail(std::string_view text) {
    const std::size_t lookBack = std::min<std::size_t>(text.size(), 3);
    for (std::size_t back = 1; back <= lookBack; ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if (byte >= 0x80 && byte < 0xC0) continue;  // a continuation byte
        return sequenceLength(byte) > back ? text.size() - back : text.size();
    }
    return text.size();
}

// The ANSI code pages all keep ASCII as it is: only the rest is converted,
// character by character as on the other systems (a character the page
// lacks as '?', a byte that is no UTF-8 as it is).
std::string inCharset(std::string_view utf8, const std::string& charset) {
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto nonAscii =
            std::find_if(utf8.begin() + at, utf8.end(), [](char c) { return (c & 0x80) != 0; });
        const auto asciiEnd = static_cast<std::size_t>(nonAscii - utf8.begin());
        bytes.append(utf8.substr(at, asciiEnd - at));
        at = asciiEnd;
        if (at == utf8.size()) break;
        const auto ascii =
            std::find_if(utf8.begin() + at, utf8.end(), [](char c) { return (c & 0x80) == 0; });
        const auto otherEnd = static_cast<std::size_t>(ascii - utf8.begin());
        bytes += utf8ToCharset(utf8.substr(at, otherEnd - at), charset);
        at = otherEnd;
    }
    return bytes;
}

// The console takes at most this many UTF-16 units a call.
constexpr std::size_t kConsoleChunk = 8192;

bool writeToConsole(HANDLE console, std::wstring_view text) {
    while (!text.empty()) {
        std::size_t units = std::min(text.size(), kConsoleChunk);
        // A surrogate pair stays in one call.
        if (units < text.size() && text[units - 1] >= 0xD800 && text[units - 1] < 0xDC00) --units;
        DWORD written = 0;
        if (WriteConsoleW(console, text.data(), static_cast<DWORD>(units), &written, nullptr) ==
                0 ||
            written == 0) {
            return false;
        }
        text.remove_prefix(std::min<std::size_t>(written, text.size()));
    }
    return true;
}

}  // namespace

Win32TextSink::Win32TextSink(ConsoleWriter console) : console_(std::move(console)) {}

Win32TextSink::Win32TextSink(FdOutputBuffer::Sink bytes, std::string charset)
    : bytes_(std::move(bytes)), charset_(std::move(charset)) {}

int Win32TextSink::operator()(std::string_view utf8) {
    // JSON into a pipe or a file goes out as it is.
    if (!console_ && utf8_ && pending_.empty()) return bytes_(utf8);
    pending_.append(utf8);
    const std::size_t whole = unfinishedTail(pending_);
    const int error = write(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    return error;
}

int Win32TextSink::write(std::string_view whole) {
    if (whole.empty()) return 0;
    if (console_) return console_(widenUtf8(whole)) ? 0 : EIO;
    return bytes_(utf8_ ? std::string(whole) : inCharset(whole, charset_));
}

Win32TextSink standardTextSink(unsigned long standardHandle, int fd) {
    const HANDLE handle = GetStdHandle(standardHandle);
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) != 0) {
        // The progress bar redraws its line with escape sequences.
        SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        return Win32TextSink(
            [handle](std::wstring_view text) { return writeToConsole(handle, text); });
    }
    return Win32TextSink([fd](std::string_view bytes) { return writeAllToFd(fd, bytes); },
                         "CP" + std::to_string(GetACP()));
}
