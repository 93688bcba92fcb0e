/*
 * Builds the checks that hold a boot sector against its other copy. compareCopies matches the
 * decoded fields of two structures and names those that differ, while missingCopy words the
 * failure when there is no second structure to compare. Both finish in copyCheck, which chooses
 * the check's id and title.
 */
#include "structures/volumes/boot_copies.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// self is the copy being described, and the check is named after the opposite one: Copy::Primary
// gives BootSectorAgainstBackup.
Check copyCheck(Copy self, bool passed, Words detail) {
    return self == Copy::Primary
               ? Check{CheckId::BootSectorAgainstBackup, say(SV_WORDS("gpt", "against the backup")),
                       passed, std::move(detail)}
               : Check{CheckId::BootSectorAgainstPrimary,
                       say(SV_WORDS("gpt", "against the primary")), passed, std::move(detail)};
}

}  // namespace

Check compareCopies(const Structure& self, const Structure& other, std::uint64_t otherLba,
                    std::initializer_list<std::string_view> leftOut) {
    // The fields are named by the structure's own names, said as they are.
    std::string differing;
    // Fields are paired by name, not by position. Only self's fields are walked, so one that other
    // alone has does not count as a difference.
    for (const Field& field : self.fields) {
        const std::string name = english(field.name);
        // leftOut is matched against the English names, so its spelling must be the decoder's own.
        if (std::find(leftOut.begin(), leftOut.end(), name) != leftOut.end()) continue;
        const auto match = std::find_if(other.fields.begin(), other.fields.end(),
                                        [&](const Field& f) { return english(f.name) == name; });
        // The raw bytes decide, not the words made from them. A field that other lacks counts as
        // differing, just like one with other bytes.
        if (match != other.fields.end() && match->raw == field.raw) continue;
        if (!differing.empty()) differing += ", ";
        differing += name;
    }
    const Words at = numeral(otherLba);
    const bool primary = self.copy == Copy::Primary;
    // No name collected means that each field compared was equal; that is the sole sign of
    // success.
    if (differing.empty()) {
        return copyCheck(self.copy, true,
                         primary
                             ? say(SV_WORDS("gpt", "the same as the backup at sector %1"), {at})
                             : say(SV_WORDS("gpt", "the same as the primary at sector %1"), {at}));
    }
    return copyCheck(self.copy, false,
                     primary ? say(SV_WORDS("gpt", "differs from the backup at sector %1 in %2"),
                                   {at, literal(differing)})
                             : say(SV_WORDS("gpt", "differs from the primary at sector %1 in %2"),
                                   {at, literal(differing)}));
}

Check missingCopy(Copy self, std::uint64_t otherLba, MissingCopy why, const Words& what) {
    const Words at = numeral(otherLba);
    const bool primary = self == Copy::Primary;
    // Every case yields a failed check. PastTheEnd and Unreadable do not use what; NotThere leaves
    // the switch for the wording after it, and so would a value newly added to MissingCopy without
    // a case here.
    switch (why) {
        case MissingCopy::PastTheEnd:
            return copyCheck(self, false,
                             primary
                                 ? say(SV_WORDS("gpt",
                                                "the backup at sector %1 lies past the end of the "
                                                "drive"),
                                       {at})
                                 : say(SV_WORDS("gpt",
                                                "the primary at sector %1 lies past the end of the "
                                                "drive"),
                                       {at}));
        case MissingCopy::Unreadable:
            return copyCheck(
                self, false,
                primary ? say(SV_WORDS("gpt", "the backup at sector %1 cannot be read"), {at})
                        : say(SV_WORDS("gpt", "the primary at sector %1 cannot be read"), {at}));
        case MissingCopy::NotThere:
            break;
    }
    return copyCheck(
        self, false,
        primary ? say(SV_WORDS("gpt", "the backup at sector %1 holds no %2"), {at, what})
                : say(SV_WORDS("gpt", "the primary at sector %1 holds no %2"), {at, what}));
}
