// The decoders' words as the windows say them: the phrase books are well
// formed, composed phrases are said part by part, and every word the decoders
// give for the disks the real tools made — sound and damaged — is said in
// Chinese, save the structures' own field names, type names, numbers and
// labels.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "inspect/structure_text.h"
#include "inspect/words/in_chinese.h"
#include "inspect/words/phrase.h"
#include "structures/describe.h"
#include "structures/partitions/partition_map.h"
#include "structures/partitions/partition_types.h"
#include "tests/support/file_sector_source.h"

namespace {

// --- The phrase books ---------------------------------------------------------

std::vector<Phrase> allPhrases() {
    std::vector<Phrase> phrases;
    for (const auto book : {partitionTablePhrases(), gptPhrases(), fatPhrases(), volumePhrases()})
        phrases.insert(phrases.end(), book.begin(), book.end());
    return phrases;
}

TEST(PhraseBooks, EachChinesePhraseTakesTheEnglishPartsOnce) {
    static const QRegularExpression hole(QStringLiteral("\\{(\\d*)\\}"));
    for (const Phrase& phrase : allPhrases()) {
        const QString english = QString::fromUtf8(phrase.english.data(), phrase.english.size());
        const QString chinese = QString::fromUtf8(phrase.chinese.data(), phrase.chinese.size());
        const auto parts = english.count(QStringLiteral("{}"));
        std::multiset<int> taken;
        int next = 0;
        for (const auto& m : hole.globalMatch(chinese))
            taken.insert(m.captured(1).isEmpty() ? ++next : m.captured(1).toInt());
        std::multiset<int> each;
        for (int i = 1; i <= parts; ++i) each.insert(i);
        EXPECT_EQ(taken, each) << phrase.english << " → " << phrase.chinese;
        EXPECT_FALSE(english.contains(QStringLiteral("{}{}"))) << phrase.english;
    }
}

TEST(PhraseBooks, NoPhraseIsSaidTwoWays) {
    std::map<std::string_view, std::string_view> said;
    for (const Phrase& phrase : allPhrases()) {
        const auto [at, added] = said.emplace(phrase.english, phrase.chinese);
        EXPECT_TRUE(added || at->second == phrase.chinese)
            << phrase.english << ": " << at->second << " / " << phrase.chinese;
    }
}

// --- Saying a text -------------------------------------------------------------

struct Said {
    const char* english;
    const char* chinese;
};

class Saying : public testing::TestWithParam<Said> {};

TEST_P(Saying, SaysThePhraseAndItsParts) {
    EXPECT_EQ(inChinese(GetParam().english), GetParam().chinese);
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, Saying,
    testing::Values(
        // Words no book knows come back as they are.
        Said{"BPB_BytsPerSec", "BPB_BytsPerSec"}, Said{"0x83", "0x83"}, Said{"", ""},
        Said{"not bootable", "不可引导"},
        Said{"cylinder 4, head 52, sector 49", "柱面 4，磁头 52，扇区 49"},
        // A phrase inside a phrase inside a phrase; the type name stays.
        Said{"Linux (0x83), sectors 2048 to 67583 (65536 sectors, 32.0 MiB), bootable",
             "Linux (0x83)，扇区 2048 到 67583（65536 扇区，32.0 MiB），可引导"},
        Said{"partition entry 2", "分区项 2"},
        // A label or a partition's name is the disk's own text, however it reads.
        Said{"volume label \"reserved\"", "卷标 \"reserved\""},
        Said{"Linux filesystem, sectors 2048 to 4095 (2048 sectors, 1.0 MiB), \"unused\"",
             "Linux filesystem，扇区 2048 到 4095（2048 扇区，1.0 MiB），\"unused\""},
        Said{"\"none\"", "\"none\""}, Said{"none", "无"},
        // Lists of a hybrid MBR's entries: each item said whole.
        Said{"entry 2 gives no partition of the GPT: type 0xEF, sectors 2048 to 4095; entry 3 "
             "gives no partition of the GPT: type 0x07, sectors 4096 to 8191",
             "分区项 2 不对应 GPT 的任何分区：类型 0xEF，扇区 2048 到 4095；分区项 3 不对应 GPT "
             "的任何分区：类型 0x07，扇区 4096 到 8191"},
        Said{"entry 1 and entry 2 share sectors from 91; entry 2 and entry 3 share sectors from "
             "4096",
             "分区项 1 与 分区项 2 共用扇区，始于扇区 91；分区项 2 与 分区项 3 共用扇区，始于扇区 "
             "4096"}));

// --- Every word of the test disks ---------------------------------------------

// The English words left in a text: runs of lower-case letters that are no
// identifier (those carry a capital, a digit or an underscore), outside quotes
// and outside the names given in keep.
std::vector<std::string> englishLeftIn(QString text, const std::vector<QString>& keep) {
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    static const QRegularExpression token(QStringLiteral("[A-Za-z0-9_$]+"));
    static const QRegularExpression plain(QStringLiteral("^[a-z]{2,}$"));
    static const std::set<QString> identifiers = {
        // ext features and states, as dumpe2fs names them
        QStringLiteral("extent"), QStringLiteral("bigalloc"), QStringLiteral("casefold"),
        QStringLiteral("encrypt"), QStringLiteral("verity"), QStringLiteral("project"),
        QStringLiteral("quota"), QStringLiteral("mmp"), QStringLiteral("compression"),
        QStringLiteral("filetype"), QStringLiteral("dirdata"), QStringLiteral("extents"),
        // a term Chinese keeps
        QStringLiteral("inode")};
    text.remove(quoted);
    for (const QString& name : keep) text.replace(name, QStringLiteral(" "));
    std::vector<std::string> left;
    for (const auto& m : token.globalMatch(text)) {
        const QString word = m.captured(0);
        if (plain.match(word).hasMatch() && !identifiers.contains(word))
            left.push_back(word.toStdString());
    }
    return left;
}

// Each text the windows show for a structure or a map, as they show it.
void collect(const Field& field, std::vector<QString>& texts) {
    texts.push_back(fieldName(field));
    texts.push_back(fieldMeaning(field));
    for (const Field& child : field.children) collect(child, texts);
}

std::vector<QString> textsOf(const Structure& structure) {
    std::vector<QString> texts;
    for (const Field& field : structure.fields) collect(field, texts);
    for (const Check& check : structure.checks) texts.push_back(checkLine(check));
    for (const std::string& note : structure.notes) texts.push_back(noteLine(note));
    return texts;
}

std::vector<QString> textsOf(const PartitionMap& map) {
    std::vector<QString> texts;
    for (const Check& check : map.checks) texts.push_back(checkLine(check));
    for (const std::string& note : map.notes) texts.push_back(noteLine(note));
    return texts;
}

// A drive read through another with some bytes changed and some sectors
// failing: the test disks damaged without writing them.
class DamagedSource : public SectorSource {
public:
    explicit DamagedSource(const SectorSource& under) : under_(under) {}
    [[nodiscard]] std::uint32_t sectorSize() const override { return under_.sectorSize(); }
    [[nodiscard]] std::uint64_t sectorCount() const override { return under_.sectorCount(); }
    [[nodiscard]] bool read(std::uint64_t lba, std::uint32_t count, std::vector<std::uint8_t>& out,
                            std::string& why) const override {
        for (std::uint64_t s = lba; s < lba + count; ++s) {
            if (failing.contains(s)) {
                why = kFailure;
                return false;
            }
        }
        if (!under_.read(lba, count, out, why)) return false;
        const std::uint64_t first = lba * sectorSize(), end = first + out.size();
        for (auto at = changed.lower_bound(first); at != changed.end() && at->first < end; ++at)
            out[at->first - first] = at->second;
        return true;
    }

    static constexpr const char* kFailure = "Input/output error";
    std::map<std::uint64_t, std::uint8_t> changed;  // byte offset → its new value
    std::set<std::uint64_t> failing;

private:
    const SectorSource& under_;
};

// The same drive cut short or grown: what lies past its old end reads as zeros.
class ResizedSource : public SectorSource {
public:
    ResizedSource(const SectorSource& under, std::uint64_t sectors)
        : under_(under), sectors_(sectors) {}
    [[nodiscard]] std::uint32_t sectorSize() const override { return under_.sectorSize(); }
    [[nodiscard]] std::uint64_t sectorCount() const override { return sectors_; }
    [[nodiscard]] bool read(std::uint64_t lba, std::uint32_t count, std::vector<std::uint8_t>& out,
                            std::string& why) const override {
        if (lba > sectors_ || count > sectors_ - lba) {
            why = "past the drive's end";
            return false;
        }
        out.assign(std::size_t{count} * sectorSize(), 0);
        const std::uint64_t old = under_.sectorCount();
        if (lba >= old) return true;
        const auto kept = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, old - lba));
        std::vector<std::uint8_t> bytes;
        if (!under_.read(lba, kept, bytes, why)) return false;
        std::copy(bytes.begin(), bytes.end(), out.begin());
        return true;
    }

private:
    const SectorSource& under_;
    std::uint64_t sectors_;
};

std::vector<std::uint8_t> sectorAt(const SectorSource& source, std::uint64_t lba) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!source.read(lba, 1, bytes, why)) bytes.clear();
    return bytes;
}

// The sectors worth describing: every one ending 55 AA, the map's own, and the
// first sectors and the last of each partition (boot regions, superblocks,
// backups).
std::set<std::uint64_t> sectorsToDescribe(const SectorSource& source, const PartitionMap& map) {
    std::set<std::uint64_t> lbas;
    const std::uint64_t count = source.sectorCount();
    for (std::uint64_t lba = 0; lba < std::min<std::uint64_t>(count, 64); ++lba) lbas.insert(lba);
    std::vector<std::uint8_t> chunk;
    std::string why;
    constexpr std::uint32_t kChunkSectors = 256;
    for (std::uint64_t lba = 0; lba < count; lba += kChunkSectors) {
        const auto n =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(kChunkSectors, count - lba));
        if (!source.read(lba, n, chunk, why)) continue;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t end = (i + 1) * std::size_t{source.sectorSize()};
            if (chunk[end - 2] == 0x55 && chunk[end - 1] == 0xAA) lbas.insert(lba + i);
        }
    }
    for (const auto header : {map.primaryHeader, map.backupHeader})
        if (header) lbas.insert(*header);
    for (const GptEntryArray& array : map.entryArrays)
        for (std::uint64_t s = 0; s < array.sectors; ++s) lbas.insert(array.lba + s);
    for (const EbrPlace& ebr : map.ebrs) lbas.insert(ebr.lba);
    for (const MapPartition& p : map.partitions) {
        for (std::uint64_t s = 0; s < 32 && s < p.sectors; ++s) lbas.insert(p.start + s);
        if (p.sectors > 0) lbas.insert(p.start + p.sectors - 1);
    }
    std::erase_if(lbas, [&](std::uint64_t lba) { return lba >= count; });
    return lbas;
}

struct Disk {
    const char* image;
    std::uint32_t sectorSize;
};

void PrintTo(const Disk& disk, std::ostream* out) {
    *out << disk.image << " in " << disk.sectorSize << "-byte sectors";
}

class EveryWord : public testing::TestWithParam<Disk> {
protected:
    // Every text of the map and of each sector worth describing, with the
    // English words left in it.
    static void expectChinese(const SectorSource& source, const std::string& what) {
        const PartitionMap map = readPartitionMap(source);
        std::vector<QString> keep = {QString::fromLatin1(DamagedSource::kFailure)};
        for (unsigned type = 0; type < 256; ++type)
            keep.push_back(QString::fromStdString(mbrTypeName(static_cast<std::uint8_t>(type))));
        // Type names, and the volumes' kinds ("xfs", "swap"), UUIDs (whose hex
        // may spell "afed") and versions, are names.
        const auto keepVolume = [&keep](const FileSystemInfo& volume) {
            for (const std::string* name : {&volume.kind, &volume.uuid, &volume.version})
                keep.push_back(QString::fromStdString(*name));
        };
        for (const MapPartition& p : map.partitions) {
            if (!p.typeName.empty()) keep.push_back(QString::fromStdString(p.typeName));
            keepVolume(p.fileSystem);
        }
        if (map.volume) keepVolume(*map.volume);
        // The longest first, so that no name is cut by a shorter one inside it.
        std::sort(keep.begin(), keep.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        std::erase_if(keep, [](const QString& name) { return name.isEmpty(); });

        std::map<std::string, std::string> left;  // word → a text it is in
        const auto look = [&](const std::vector<QString>& texts, std::uint64_t lba) {
            for (const QString& text : texts)
                for (const std::string& word : englishLeftIn(text, keep))
                    left.emplace(word, "sector " + std::to_string(lba) + ": " + text.toStdString());
        };
        look(textsOf(map), 0);
        for (const std::uint64_t lba : sectorsToDescribe(source, map))
            look(textsOf(describeSector(source, lba, sectorAt(source, lba))), lba);
        for (const auto& [word, text] : left)
            ADD_FAILURE() << what << ": \"" << word << "\" in " << text;
    }
};

TEST_P(EveryWord, OfTheSoundDiskIsSaidInChinese) {
    const std::string path = std::string(STRUCTURE_IMAGES_DIR) + "/" + GetParam().image;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " was not made";
    const FileSectorSource source(path, GetParam().sectorSize);
    expectChinese(source, GetParam().image);
}

TEST_P(EveryWord, OfTheDiskDamagedIsSaidInChinese) {
    const std::string path = std::string(STRUCTURE_IMAGES_DIR) + "/" + GetParam().image;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " was not made";
    const FileSectorSource sound(path, GetParam().sectorSize);
    const PartitionMap map = readPartitionMap(sound);
    const std::uint32_t size = GetParam().sectorSize;

    // One byte changed in the first, middle and last sectors of each
    // structure, the partitions' copies and the tables' own sectors.
    DamagedSource damaged(sound);
    const auto flip = [&](std::uint64_t lba, std::uint32_t byte) {
        const auto bytes = sectorAt(sound, lba);
        if (bytes.size() > byte) damaged.changed[lba * size + byte] = bytes[byte] ^ 0x5A;
    };
    flip(0, 446 + 8);                                     // the first entry's start
    flip(0, 446 + 16 + 12);                               // the second entry's size
    if (map.primaryHeader) flip(*map.primaryHeader, 16);  // its CRC
    if (map.backupHeader) flip(*map.backupHeader, 40);    // its last usable LBA
    for (const GptEntryArray& array : map.entryArrays) flip(array.lba, 56);
    for (const EbrPlace& ebr : map.ebrs) flip(ebr.lba, 446 + 16 + 8);  // the next EBR
    for (const MapPartition& p : map.partitions) {
        flip(p.start, 13);        // sectors per cluster, or in a superblock's sector…
        flip(p.start + 2, 0x38);  // …an ext superblock's magic at 512 bytes a sector
        flip(p.start + 6, 3);     // a FAT32 backup boot sector's name
        flip(p.start + 12, 3);    // an exFAT backup boot sector's name
        flip(p.start + 11, 0);    // an exFAT checksum
        if (p.sectors > 1) flip(p.start + p.sectors - 1, 0x30);  // an NTFS backup's MFT
    }
    // A FAT32 backup whose total sectors make it FAT16 by its own count.
    for (const MapPartition& p : map.partitions)
        if (p.fileSystem.kind == "fat32") damaged.changed[(p.start + 6) * size + 34] = 0x01;
    expectChinese(damaged, std::string(GetParam().image) + ", damaged");

    // And the same disk with its tables' sectors failing.
    DamagedSource failing(sound);
    failing.failing = {0, 1, 2};
    if (map.backupHeader) failing.failing.insert(*map.backupHeader);
    for (const EbrPlace& ebr : map.ebrs) failing.failing.insert(ebr.lba);
    for (const MapPartition& p : map.partitions) failing.failing.insert(p.start + 6);
    expectChinese(failing, std::string(GetParam().image) + ", failing");
}

TEST_P(EveryWord, OfTheDiskCutShortOrGrownIsSaidInChinese) {
    const std::string path = std::string(STRUCTURE_IMAGES_DIR) + "/" + GetParam().image;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " was not made";
    const FileSectorSource sound(path, GetParam().sectorSize);
    for (const std::uint64_t sixteenths : {15u, 17u}) {
        const ResizedSource resized(sound, sound.sectorCount() / 16 * sixteenths);
        expectChinese(resized, std::string(GetParam().image) + " resized to " +
                                   std::to_string(sixteenths) + "/16");
    }
}

INSTANTIATE_TEST_SUITE_P(TestDisks, EveryWord,
                         testing::Values(Disk{"mbr.img", 512}, Disk{"gpt.img", 512},
                                         Disk{"hybrid.img", 512}, Disk{"gpt-4k.img", 4096},
                                         Disk{"gpt-4k.img", 512}, Disk{"floppy.img", 512},
                                         Disk{"fat16.img", 512}, Disk{"volumes.img", 512},
                                         Disk{"swap.img", 512}, Disk{"iso.img", 512}),
                         [](const auto& info) {
                             std::string name = info.param.image;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name + "_" + std::to_string(info.param.sectorSize);
                         });

}  // namespace
