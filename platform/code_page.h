#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Text in the Chinese GBK code page (936), the encoding the result lines are
// made in, converted to UTF-8 through iconv. A byte sequence that does not
// convert becomes U+FFFD: the conversion never fails and never drops the rest
// of the text.

[[nodiscard]] std::string gbkToUtf8(std::string_view gbk);

// UTF-8 text in charset (an iconv name, as nl_langinfo(CODESET) gives it). A
// character charset lacks becomes '?'; bytes that are no UTF-8 (a file name
// in another encoding) are kept as they are.
[[nodiscard]] std::string utf8ToCharset(std::string_view utf8, const std::string& charset);

// GBK text in charset: as it is where charset is GBK or its superset
// GB18030, otherwise through UTF-8 as above.
[[nodiscard]] std::string gbkToCharset(std::string_view gbk, const std::string& charset);

// UTF-8 text in another encoding that iconv knows ("UTF-16LE", "GBK",
// "ISO-8859-1"), converted strictly: nothing when the text is no valid
// UTF-8 or holds a character the encoding lacks.
[[nodiscard]] std::optional<std::string> utf8ToEncoding(std::string_view utf8,
                                                        const char* encoding);

// Text in charset (a file name, a line typed in the user's locale) as UTF-8.
// A byte that does not convert, as a file name's bytes need not, is written
// \xHH (its two hex digits), so the result is always valid UTF-8 and no
// byte is lost from sight.
[[nodiscard]] std::string charsetToUtf8(std::string_view text, const std::string& charset);

// Text in encoding as UTF-8, converted strictly: nothing when a byte
// sequence is not valid in that encoding.
[[nodiscard]] std::optional<std::string> encodingToUtf8(std::string_view text,
                                                        const char* encoding);

// UTF-16LE code units (a GPT partition name, an exFAT or NTFS label) as
// UTF-8, up to the first NUL unit or the end; an odd last byte is left out
// and a lone surrogate becomes U+FFFD, so the result is always valid UTF-8.
[[nodiscard]] std::string utf16LeToUtf8(std::span<const std::uint8_t> bytes);
