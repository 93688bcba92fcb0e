#include "structures/model/read_failure.h"

namespace {

// The reasons ReaderSectorSource and RescaledSectorSource give, as they give them.
constexpr Phrase kOwnReasons[] = {
    SV_WORDS("partition-table", "the read failed"),
    SV_WORDS("partition-table", "past the drive's end"),
    SV_WORDS("partition-table", "too many sectors for one read"),
};

}  // namespace

Words readFailureWords(const std::string& why) {
    for (const Phrase& reason : kOwnReasons) {
        if (why == reason.source) return say(reason);
    }
    return literal(why);
}
