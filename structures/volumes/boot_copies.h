#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "structures/model/structure.h"

// Telling a boot sector from its backup, and checking the two against
// each other.

// The check "against the primary" or "against the backup": self and the
// other copy at otherLba field by field, the named fields left out (those a
// file system lets differ). Says which fields differ.
[[nodiscard]] Check compareCopies(const Structure& self, const Structure& other,
                                  std::uint64_t otherLba,
                                  std::initializer_list<std::string_view> leftOut = {});

// Why the other copy is not there.
enum class MissingCopy { PastTheEnd, Unreadable, NotThere };

// The check that fails because the other copy is not there; what names the
// structure that was looked for ("NTFS boot sector"), for NotThere.
[[nodiscard]] Check missingCopy(Copy self, std::uint64_t otherLba, MissingCopy why,
                                const Words& what = {});
