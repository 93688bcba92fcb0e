#pragma once

#include <QString>

#include "structures/model/words.h"

// The decoders' words as the windows show them. A phrase is looked up by its
// context and English source in the Chinese translations inspect carries in
// its own resources (no global translator is installed, so the windows and
// the tests say the same), its form chosen by its count, and its "%1" … "%9"
// and "%n" filled in one pass, each argument shown in turn: a text an
// argument brings is never filled again. A literal is shown as it is. A
// phrase the translations lack is shown in English, so a gap is seen, never
// blank.
[[nodiscard]] QString shown(const Words& words);
