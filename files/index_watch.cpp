/*
 * Words the progress of an index walk from its file count.
 */
#include "files/index_watch.h"

Words indexingWords(std::uint64_t filesSeen) {
    return say(SV_WORDS("files", "building the files index... (%1 files read)"),
               {numeral(filesSeen)});
}
