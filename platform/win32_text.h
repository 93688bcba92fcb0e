#pragma once

#include <string>
#include <string_view>

// UTF-8, the text of the whole program, and UTF-16, the text of the Win32
// calls. Bytes that are no UTF-8 become U+FFFD, a lone surrogate too.

[[nodiscard]] std::wstring widenUtf8(std::string_view utf8);
[[nodiscard]] std::string narrowToUtf8(std::wstring_view utf16);

// What the system says of an error code (GetLastError), in one line without
// its closing full stop: "Access denied", "File not found".
[[nodiscard]] std::string systemErrorText(unsigned long code);
