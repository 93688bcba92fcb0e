/*
 * Checks how phrases become English text and how check ids become names for scripts. Phrases are
 * built with literal, say and sayCount, possibly nested, and english turns each into the string
 * that a table row expects. The second test walks the ids by number and collects their names in a
 * set to catch repeats.
 */
#include "structures/model/words.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "structures/model/check_id.h"

namespace {

struct EnglishCase {
    const char* what;
    Words words;
    const char* expected;
};

TEST(Words, RenderInEnglish) {
    // This phrase carries its own argument, so its %1 stays "1" even when the phrase itself fills
    // the %1 of another.
    const Words nested = say(SV_WORDS("gpt", "sector %1: the primary"), {literal("1")});
    const EnglishCase cases[] = {
        {"a literal says itself", literal("BPB_BytsPerSec"), "BPB_BytsPerSec"},
        {"arguments in order",
         say(SV_WORDS("gpt", "stored %1, computed %2"), {literal("1A2B"), literal("3C4D")}),
         "stored 1A2B, computed 3C4D"},
        {"arguments reordered", say(SV_WORDS("t", "%2 before %1"), {literal("a"), literal("b")}),
         "b before a"},
        {"a phrase inside a phrase", say(SV_WORDS("gpt", "%1, %2"), {nested, literal("x")}),
         "sector 1: the primary, x"},
        {"an argument's own %1 is not filled again",
         say(SV_WORDS("t", "label %1"), {literal("%1 %2")}), "label %1 %2"},
        {"a missing argument stays written", say(SV_WORDS("t", "%1 and %2"), {literal("a")}),
         "a and %2"},
        {"one", sayCount(SV_WORDS("t", "%n sector|%n sectors"), 1), "1 sector"},
        {"many", sayCount(SV_WORDS("t", "%n sector|%n sectors"), 4096), "4096 sectors"},
        {"none", sayCount(SV_WORDS("t", "%n sector|%n sectors"), 0), "0 sectors"},
        {"a count with arguments",
         sayCount(SV_WORDS("t", "%n entry of %1|%n entries of %1"), 2, {literal("128 bytes")}),
         "2 entries of 128 bytes"},
    };
    // The row's description is printed on failure, since all rows share this one line.
    for (const auto& c : cases) EXPECT_EQ(english(c.words), c.expected) << c.what;
}

// Scripts key on these names: each check has its own, in kebab case.
TEST(CheckIdName, EveryCheckHasItsOwnNameForMachines) {
    const std::regex kebab("[a-z0-9]+(-[a-z0-9]+)*");
    std::set<std::string> seen;
    // Relies on the ids running from 0 without gaps up to this enumerator; an id placed after it
    // would not be visited.
    for (int id = 0; id <= static_cast<int>(CheckId::BootSectorAgainstPrimary); ++id) {
        const std::string name(checkIdName(static_cast<CheckId>(id)));
        EXPECT_TRUE(std::regex_match(name, kebab)) << name;
        // The word "unknown" would pass the kebab pattern, so it needs a check of its own.
        EXPECT_NE(name, "unknown") << "check " << id;
        EXPECT_TRUE(seen.insert(name).second) << name << " twice";
    }
}

}  // namespace
