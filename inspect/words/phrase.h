#pragma once

#include <span>
#include <string_view>

// One phrase of the decoders' English and how the windows say it in Chinese.
// "{}" in english stands for a part that varies (a number, a name, or a
// phrase of its own, which is looked up again); the Chinese takes the parts
// in order at its own "{}", or at "{1}", "{2}", … where its order differs.
struct Phrase {
    std::string_view english;
    std::string_view chinese;
};

// The phrase books, one per family of structures.
[[nodiscard]] std::span<const Phrase> partitionTablePhrases();  // MBR, EBR, the map's checks
[[nodiscard]] std::span<const Phrase> gptPhrases();             // GPT, primary and backup copies
[[nodiscard]] std::span<const Phrase> fatPhrases();             // FAT, FSInfo, labels, sizes
[[nodiscard]] std::span<const Phrase> volumePhrases();          // exFAT, NTFS, ext
