/*
 * Checks the English text that phrases, counted phrases and failed reads render to, and the
 * machine names of the checks. The first two tests run tables whose rows carry a description,
 * streamed into the expectation so that a failure names its row. The third walks the check ids by
 * number. No state passes between the tests, so they can run in any order.
 */
#include "structures/model/words.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "structures/model/check_id.h"
#include "structures/model/read_failure.h"

namespace {

struct EnglishCase {
    const char* what;
    Words words;
    const char* expected;
};

TEST(Words, RenderInEnglish) {
    // Goes in whole as %1 of a later row, so its own argument must be filled within it: that row
    // expects "sector 1: the primary, x".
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
    for (const auto& c : cases) EXPECT_EQ(english(c.words), c.expected) << c.what;
}

// The words of a failed read come from its kind; what a device said is its
// own, even where it reads like one of the phrases.
TEST(ReadFailureWords, SayTheKindOrTheDevicesOwnReason) {
    const struct {
        const char* what;
        Failure<ReadFailure> failure;
        bool phrase;  // a phrase of its own, not a literal
        const char* english;
    } cases[] = {
        {"the device's reason as it said it",
         {"Input/output error", ReadFailure::Device},
         false,
         "Input/output error"},
        {"a device's reason that reads like a phrase stays the device's",
         {"past the drive's end", ReadFailure::Device},
         false,
         "past the drive's end"},
        {"and another", {"the read failed", ReadFailure::Device}, false, "the read failed"},
        {"a device that said nothing", {"", ReadFailure::Device}, true, "the read failed"},
        {"a device that failed without a reason",
         {"the read failed", ReadFailure::DeviceSilent},
         true,
         "the read failed"},
        {"past the end, whatever the reason says",
         {"sector 9 lies past the drive's last sector, 7", ReadFailure::PastEnd},
         true,
         "past the drive's end"},
        {"too many sectors",
         {"too many sectors for one read", ReadFailure::TooManySectors},
         true,
         "too many sectors for one read"},
        {"a stopped read says its reason",
         {"no longer wanted", ReadFailure::Stopped},
         false,
         "no longer wanted"},
    };
    for (const auto& c : cases) {
        const Words words = readFailureWords(c.failure);
        // A non-empty source marks a phrase; a literal leaves it empty. The text alone cannot tell
        // them apart: "the read failed" is expected once as a literal and twice as a phrase.
        EXPECT_EQ(!words.phrase.source.empty(), c.phrase) << c.what;
        EXPECT_EQ(english(words), c.english) << c.what;
    }
}

// Scripts key on these names: each check has its own, in kebab case.
TEST(CheckIdName, EveryCheckHasItsOwnNameForMachines) {
    // Hyphens may only stand singly between runs of letters or digits: "a-b" matches, while
    // "a--b", "-a" and "A" do not.
    const std::regex kebab("[a-z0-9]+(-[a-z0-9]+)*");
    std::set<std::string> seen;
    // The last id visited is the one named here, so an enumerator with a higher value is covered
    // only once the bound moves to it.
    for (int id = 0; id <= static_cast<int>(CheckId::BootSectorAgainstPrimary); ++id) {
        const std::string name(checkIdName(static_cast<CheckId>(id)));
        EXPECT_TRUE(std::regex_match(name, kebab)) << name;
        // "unknown" is itself valid kebab case, so the pattern above would let it pass.
        EXPECT_NE(name, "unknown") << "check " << id;
        // insert reports false in second when the set already holds the name, which is how two ids
        // sharing one name show up.
        EXPECT_TRUE(seen.insert(name).second) << name << " twice";
    }
}

}  // namespace
