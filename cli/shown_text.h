#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text as the command line shows it to a person: its own text in the
// character set of the user's locale, and the text it did not write (file
// names, reasons the system gives) with control characters escaped, so a
// name holding a newline or an escape sequence can neither split a line
// nor drive the terminal.

// Takes the character set of the environment's locale (LC_CTYPE); without
// one (the C locale), text stays UTF-8.
void useLocaleCharset();
// Takes charset, an iconv name ("UTF-8", "GBK").
void useCharset(std::string charset);

// The program's own UTF-8 text, in the charset taken.
[[nodiscard]] std::string ownText(std::string_view utf8);
// A result line, made in GBK, in the charset taken: on a GBK locale the very
// bytes the search window lists.
[[nodiscard]] std::string resultLineText(std::string_view gbk);
// The result line of a hit at cylinder, head and sector, as resultLineText
// gives it, appended to output: made in the charset taken from its numbers,
// with the labels converted once, so a scan's many lines cost their digits.
void appendResultLine(std::string& output, std::uint32_t cylinder, std::uint32_t head,
                      std::uint32_t sector);

// Text the program did not write (a file name, a model) as --json carries
// it: in UTF-8, read in the charset taken, each byte that does not convert
// written \xHH.
[[nodiscard]] std::string textForJson(std::string_view text);
// Text typed on the command line, in the charset taken, as UTF-8; nothing
// when it is not valid there.
[[nodiscard]] std::optional<std::string> typedText(std::string_view text);
// The charset taken, as iconv names it.
[[nodiscard]] const std::string& charsetTakenName();

// The systems whose paths the command line shows: on Windows a backslash
// separates a path's folders, so it is shown as typed; elsewhere it is a
// name's own character, doubled as `ls -b` does.
enum class PathSystem { Posix, Windows };
#ifdef _WIN32
inline constexpr PathSystem kThisPathSystem = PathSystem::Windows;
#else
inline constexpr PathSystem kThisPathSystem = PathSystem::Posix;
#endif

// A file name as `ls -b` shows it: control characters as \n, \t, ... or
// \ooo, and a backslash doubled where it is no separator.
[[nodiscard]] std::string shownPathOn(std::string_view path, PathSystem system);
// The same on the system this program runs on.
[[nodiscard]] std::string shownPath(std::string_view path);
// A reason from the system: control characters escaped as in a file name,
// the rest in the charset taken.
[[nodiscard]] std::string shownReason(std::string_view reason);
