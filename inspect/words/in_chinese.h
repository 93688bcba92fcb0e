#pragma once

#include <string>
#include <string_view>

// The decoders' English words — field names, meanings, checks, notes — as the
// windows say them: looked up whole in the phrase books, the parts a phrase
// leaves open looked up in turn. Words no book knows (numbers, the structures'
// own field names, type names, labels) come back as they are.
[[nodiscard]] std::string inChinese(std::string_view english);
