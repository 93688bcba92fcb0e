/*
 * Chooses the words for a failed read by its kind, passing on given reasons unchanged and
 * otherwise using fixed phrases.
 */
#include "structures/model/read_failure.h"

Words readFailureWords(const Failure<ReadFailure>& failure) {
    switch (failure.kind) {
        case ReadFailure::Device:
            if (!failure.reason.empty()) return literal(failure.reason);
            // A device failure without a reason leaves the switch here and shares DeviceSilent's
            // general phrase.
            break;
        case ReadFailure::DeviceSilent:
            break;
        case ReadFailure::PastEnd:
            return say(SV_WORDS("partition-table", "past the drive's end"));
        case ReadFailure::TooManySectors:
            return say(SV_WORDS("partition-table", "too many sectors for one read"));
        case ReadFailure::Stopped:
            return literal(failure.reason);
    }
    return say(SV_WORDS("partition-table", "the read failed"));
}
