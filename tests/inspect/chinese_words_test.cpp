// The decoders' words as the windows show them: every text of both windows
// for the disks the real tools made — sound, damaged, failing, cut short or
// grown — is in Chinese, save the structure's own literals (its field names,
// numbers, hex, type names, labels), the kind's name for machines, units and
// the acronyms and names Chinese keeps.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "inspect/structure_text.h"
#include "structures/describe.h"
#include "structures/partitions/partition_types.h"
#include "structures/partitions/read_partition_map.h"
#include "tests/support/file_sector_source.h"

namespace {

// A text as a window shows it, and the literals the words in it carry.
struct ShownText {
    QString text;
    std::vector<QString> literals;
};

void literalsOf(const Words& words, std::vector<QString>& literals) {
    if (words.phrase.source.empty()) {
        if (!words.literal.empty()) literals.push_back(QString::fromStdString(words.literal));
        return;
    }
    for (const Words& argument : words.arguments) literalsOf(argument, literals);
}

ShownText shownWith(QString text, std::initializer_list<const Words*> words) {
    ShownText shownText{std::move(text), {}};
    for (const Words* each : words) literalsOf(*each, shownText.literals);
    return shownText;
}

// Whether a word of three letters or more is no English: an acronym in upper
// case (with digits, "CRC32"), a structure's field name ("BPB_TotSec32"), hex
// ("0xEE"), a name Chinese keeps as it is, or an ext feature as dumpe2fs
// names it.
bool isName(const QString& word) {
    static const QRegularExpression upper(QStringLiteral("^[A-Z0-9_]+$"));
    static const QRegularExpression hex(QStringLiteral("^0x[0-9A-Fa-f]+$"));
    static const std::set<QString> kept = {
        QStringLiteral("exFAT"),    QStringLiteral("FSInfo"),      QStringLiteral("inode"),
        QStringLiteral("$MFT"),     QStringLiteral("$MFTMirr"),    QStringLiteral("RRaA"),
        QStringLiteral("rrAa"),     QStringLiteral("ext"),         QStringLiteral("ext2"),
        QStringLiteral("KiB"),      QStringLiteral("MiB"),         QStringLiteral("GiB"),
        QStringLiteral("TiB"),      QStringLiteral("extent"),      QStringLiteral("extents"),
        QStringLiteral("bigalloc"), QStringLiteral("casefold"),    QStringLiteral("encrypt"),
        QStringLiteral("verity"),   QStringLiteral("project"),     QStringLiteral("quota"),
        QStringLiteral("mmp"),      QStringLiteral("compression"), QStringLiteral("filetype"),
        QStringLiteral("dirdata")};
    return upper.match(word).hasMatch() || word.contains(QLatin1Char('_')) ||
           hex.match(word).hasMatch() || kept.contains(word);
}

// Whether a literal says itself rightly: a label in quotes, or, the names the
// disk gives taken out of it (type names, partition names, the volumes' kinds,
// UUIDs and versions, the kinds' names for machines), words none of which is
// English in lower case ("BPB_BytsPerSec", "0x83", "32.0 MiB"). A literal
// "512 bytes" or "none" is English a decoder should have said as a phrase.
bool isNameLiteral(QString literal, const std::vector<QString>& names) {
    static const QRegularExpression token(QStringLiteral("[A-Za-z0-9_$]+"));
    static const QRegularExpression lower(QStringLiteral("^[a-z]{3,}$"));
    if (literal.size() >= 2 && literal.startsWith(QLatin1Char('"')) &&
        literal.endsWith(QLatin1Char('"')))
        return true;
    for (const QString& name : names) literal.replace(name, QStringLiteral(" "));
    for (const auto& m : token.globalMatch(literal))
        if (lower.match(m.captured(0)).hasMatch() && !isName(m.captured(0))) return false;
    return true;
}

// The English words left in a text once the names its literals give are
// taken out: each run of three letters or more that is no name.
std::vector<std::string> englishLeftIn(const ShownText& shownText,
                                       const std::vector<QString>& names) {
    static const QRegularExpression token(QStringLiteral("[A-Za-z0-9_$]+"));
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]{3,}"));
    QString text = shownText.text;
    // The longest first, so that no literal is cut by a shorter one inside it;
    // each only where it stands as a word of its own.
    std::vector<QString> literals = shownText.literals;
    std::erase_if(literals, [&](const QString& literal) { return !isNameLiteral(literal, names); });
    std::sort(literals.begin(), literals.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& literal : literals) {
        text.replace(QRegularExpression(QStringLiteral("(?<![A-Za-z])") +
                                        QRegularExpression::escape(literal) +
                                        QStringLiteral("(?![A-Za-z])")),
                     QStringLiteral(" "));
    }
    std::vector<std::string> left;
    for (const auto& m : token.globalMatch(text)) {
        const QString word = m.captured(0);
        if (letters.match(word).hasMatch() && !isName(word)) left.push_back(word.toStdString());
    }
    return left;
}

// Each text the windows show for a structure or a map, as they show it.
void collect(const Field& field, std::vector<ShownText>& texts) {
    texts.push_back(shownWith(fieldName(field), {&field.name}));
    texts.push_back(shownWith(fieldMeaning(field), {&field.meaning}));
    for (const Field& child : field.children) collect(child, texts);
}

void collect(const Check& check, std::vector<ShownText>& texts) {
    texts.push_back(shownWith(checkLine(check), {&check.name, &check.detail}));
}

std::vector<ShownText> textsOf(std::uint64_t lba, const Structure& structure) {
    std::vector<ShownText> texts;
    texts.push_back({headingOf(lba, structure), {QString::fromStdString(kindName(structure))}});
    for (const Field& field : structure.fields) collect(field, texts);
    for (const Check& check : structure.checks) collect(check, texts);
    for (const Words& note : structure.notes) texts.push_back(shownWith(noteLine(note), {&note}));
    return texts;
}

std::vector<ShownText> textsOf(const PartitionMap& map) {
    std::vector<ShownText> texts;
    for (const Check& check : map.checks) collect(check, texts);
    for (const Words& note : map.notes) texts.push_back(shownWith(noteLine(note), {&note}));
    return texts;
}

// A drive read through another with some bytes changed and some sectors
// failing: the test disks damaged without writing them.
class DamagedSource : public SectorSource {
public:
    explicit DamagedSource(const SectorSource& under) : under_(under) {}
    [[nodiscard]] std::uint32_t sectorSize() const override { return under_.sectorSize(); }
    [[nodiscard]] std::uint64_t sectorCount() const override { return under_.sectorCount(); }
    [[nodiscard]] Result<void, ReadFailure> read(std::uint64_t lba, std::uint32_t count,
                                                 std::vector<std::uint8_t>& out) const override {
        for (std::uint64_t s = lba; s < lba + count; ++s) {
            if (failing.contains(s)) return Failure{kFailure, ReadFailure::Device};
        }
        if (auto read = under_.read(lba, count, out); !read) return read;
        const std::uint64_t first = lba * sectorSize(), end = first + out.size();
        for (auto at = changed.lower_bound(first); at != changed.end() && at->first < end; ++at)
            out[at->first - first] = at->second;
        return {};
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
    [[nodiscard]] Result<void, ReadFailure> read(std::uint64_t lba, std::uint32_t count,
                                                 std::vector<std::uint8_t>& out) const override {
        if (lba > sectors_ || count > sectors_ - lba) {
            return Failure{"past the drive's end", ReadFailure::PastEnd};
        }
        out.assign(std::size_t{count} * sectorSize(), 0);
        const std::uint64_t old = under_.sectorCount();
        if (lba >= old) return {};
        const auto kept = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, old - lba));
        std::vector<std::uint8_t> bytes;
        if (auto read = under_.read(lba, kept, bytes); !read) return read;
        std::copy(bytes.begin(), bytes.end(), out.begin());
        return {};
    }

private:
    const SectorSource& under_;
    std::uint64_t sectors_;
};

std::vector<std::uint8_t> sectorAt(const SectorSource& source, std::uint64_t lba) {
    std::vector<std::uint8_t> bytes;
    if (!source.read(lba, 1, bytes)) bytes.clear();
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
    constexpr std::uint32_t kChunkSectors = 256;
    for (std::uint64_t lba = 0; lba < count; lba += kChunkSectors) {
        const auto n =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(kChunkSectors, count - lba));
        if (!source.read(lba, n, chunk)) continue;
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
        // The names the disk gives: every MBR type's, the partitions' types
        // and names, the volumes' kinds ("xfs", "swap"), UUIDs and versions,
        // and the kinds' names for machines ("protective-mbr", "luks").
        std::vector<QString> names;
        const auto name = [&names](const std::string& text) {
            if (!text.empty()) names.push_back(QString::fromStdString(text));
        };
        for (unsigned type = 0; type < 256; ++type)
            name(mbrTypeName(static_cast<std::uint8_t>(type)));
        const auto nameVolume = [&name](const FileSystemInfo& volume) {
            for (const std::string* text : {&volume.kind, &volume.uuid, &volume.version})
                name(*text);
        };
        for (const MapPartition& p : map.partitions) {
            name(p.typeName);
            name(p.name);
            nameVolume(p.fileSystem);
        }
        if (map.volume) nameVolume(*map.volume);
        name(DamagedSource::kFailure);
        std::vector<std::pair<std::uint64_t, Structure>> structures;
        for (const std::uint64_t lba : sectorsToDescribe(source, map)) {
            structures.emplace_back(lba, describeSector(source, lba, sectorAt(source, lba)));
            name(kindName(structures.back().second));
        }
        // The longest first, so that no name is cut by a shorter one inside it.
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });

        std::map<std::string, std::string> left;  // word → a text it is in
        const auto look = [&](const std::vector<ShownText>& texts, std::uint64_t lba) {
            for (const ShownText& shownText : texts)
                for (const std::string& word : englishLeftIn(shownText, names))
                    left.emplace(word, "sector " + std::to_string(lba) + ": " +
                                           shownText.text.toStdString());
        };
        look(textsOf(map), 0);
        for (const auto& [lba, structure] : structures) look(textsOf(lba, structure), lba);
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
