#pragma once

#include <string>
#include <string_view>

// Text in the Chinese GBK code page (936), the encoding the result lines are
// made in, converted to UTF-8 through iconv. A byte sequence that does not
// convert becomes U+FFFD: the conversion never fails and never drops the rest
// of the text.

[[nodiscard]] std::string gbkToUtf8(std::string_view gbk);
