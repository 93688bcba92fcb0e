/*
 * Words decoded structures for display: headings for a sector, lines for checks and notes, and the
 * parts of a field. Kinds are named from the Chinese table in chineseKind together with the
 * decoders' own name, while the decoders' phrases go through shown(). fieldReading is put together
 * from the three field functions, so a change to one of them shows there too. Each function works
 * from its arguments alone and keeps nothing between calls.
 */
#include "inspect/structure_text.h"

#include "inspect/shown_words.h"
#include "structures/model/read_failure.h"

namespace {

// There is no default case, so compilers that warn of unhandled enumerators can point out a new
// kind; until it gets a case, the last return shows it as unknown. Callers decode the result as
// UTF-8.
const char* chineseKind(StructureKind kind) {
    switch (kind) {
        case StructureKind::Unknown:
            return "未知";
        case StructureKind::Mbr:
            return "主引导记录";
        case StructureKind::ProtectiveMbr:
            return "保护性主引导记录";
        case StructureKind::HybridMbr:
            return "混合主引导记录";
        case StructureKind::Ebr:
            return "扩展引导记录";
        case StructureKind::GptHeader:
            return "GPT 头";
        case StructureKind::GptEntries:
            return "GPT 分区项";
        case StructureKind::Fat12Boot:
            return "FAT12 引导扇区";
        case StructureKind::Fat16Boot:
            return "FAT16 引导扇区";
        case StructureKind::Fat32Boot:
            return "FAT32 引导扇区";
        case StructureKind::Fat32FsInfo:
            return "FAT32 FSInfo 扇区";
        case StructureKind::ExfatBoot:
            return "exFAT 引导扇区";
        case StructureKind::ExfatExtendedBoot:
            return "exFAT 扩展引导扇区";
        case StructureKind::ExfatChecksum:
            return "exFAT 校验和扇区";
        case StructureKind::NtfsBoot:
            return "NTFS 引导扇区";
        case StructureKind::ExtSuperblock:
            return "ext 超级块";
        case StructureKind::Volume:
            return "卷的起始扇区";
    }
    return "未知";
}

}  // namespace

QString kindText(StructureKind kind) {
    // The name is passed with its length, so it need not end in a zero byte.
    return QStringLiteral("%1 (%2)").arg(
        QString::fromUtf8(chineseKind(kind)),
        QString::fromUtf8(kindName(kind).data(), static_cast<int>(kindName(kind).size())));
}

QString headingOf(std::uint64_t lba, const Structure& structure) {
    // A volume's start by the volume's own kind: "卷的起始扇区 (xfs)".
    QString heading = QStringLiteral("扇区 %1：%2 (%3)")
                          .arg(lba)
                          .arg(QString::fromUtf8(chineseKind(structure.kind)),
                               QString::fromStdString(kindName(structure)));
    // An unknown sector has no primary or backup copy to tell of, so it returns before the suffix
    // is chosen.
    if (structure.kind == StructureKind::Unknown)
        return heading + QStringLiteral("，不是分区表，也不是引导结构");
    // Whatever is not Copy::Primary is called a backup.
    return heading +
           (structure.copy == Copy::Primary ? QStringLiteral("，主") : QStringLiteral("，备份"));
}

QString readingHeading(std::uint64_t lba) {
    return QStringLiteral("扇区 %1：正在读取…").arg(lba);
}

QString unreadableHeading(std::uint64_t lba, const Failure<ReadFailure>& failure) {
    return QStringLiteral("扇区 %1：无法读取：%2").arg(lba).arg(shown(readFailureWords(failure)));
}

QString checkLine(const Check& check) {
    // One arg call fills all three places in a single pass, so a "%1" inside the name or detail
    // stays as text.
    return QStringLiteral("%1  %2：%3")
        .arg(check.passed ? QStringLiteral("通过") : QStringLiteral("不符"), shown(check.name),
             shown(check.detail));
}

QString noteLine(const Words& note) {
    return QStringLiteral("说明  ") + shown(note);
}

QString fieldName(const Field& field) {
    return shown(field.name);
}

QString fieldMeaning(const Field& field) {
    return shown(field.meaning);
}

QString shownRaw(const Field& field) {
    constexpr std::size_t kShownBytes = 16;
    const std::string& raw = field.raw;  // "XX XX …": three characters a byte
    // The limit is 16 * 3 = 48 characters. Sixteen bytes fit with or without a trailing space;
    // seventeen take at least 50, so the first 48 are kept and "…" follows.
    if (raw.size() <= kShownBytes * 3) return QString::fromStdString(raw);
    return QString::fromStdString(raw.substr(0, kShownBytes * 3)) + QStringLiteral("…");
}

// The raw part is the shortened one, so a long field's full bytes are not in this text.
QString fieldReading(const Field& field) {
    return QStringLiteral("%1, %2, %3").arg(fieldName(field), shownRaw(field), fieldMeaning(field));
}
