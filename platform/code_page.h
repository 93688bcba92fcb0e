#pragma once

#include <string>
#include <string_view>

// Text in the Chinese GBK code page (936), the encoding the result lines are
// made in, converted to and from UTF-8 through iconv. A byte sequence that
// does not convert becomes U+FFFD (to UTF-8) or '?' (to GBK): the
// conversions never fail and never drop the rest of the text.

[[nodiscard]] std::string gbkToUtf8(std::string_view gbk);
[[nodiscard]] std::string utf8ToGbk(std::string_view utf8);
[[nodiscard]] std::u16string gbkToUtf16(std::string_view gbk);
