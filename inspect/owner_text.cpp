/*
 * Puts the owner of a sector into lines of Chinese text. ownerLines takes the lines about the
 * place from placeLines, which builds a heading from the partition and unit and adds a line for
 * each file through fileLine, and then appends the unreadable sectors if there are some.
 * unreadableLine stands apart so that a caller holding only ranges can word them the same way.
 * Nothing is kept between calls.
 */
#include "inspect/owner_text.h"

#include "inspect/shown_words.h"

namespace {

// A unit name not known here is passed through as it came, so it still appears, untranslated.
QString unitText(const std::string& unitName) {
    if (unitName == "block") return QStringLiteral("块");
    if (unitName == "cluster") return QStringLiteral("簇");
    if (unitName == "sector") return QStringLiteral("卷内扇区");  // not the drive's
    return QString::fromStdString(unitName);
}

// "分区 1，ext4": where the file system lies.
QString partitionText(const SectorOwner& owner) {
    // Needs owner.partition to be set; placeLines answers OutsidePartitions without calling this.
    QString text = QStringLiteral("分区 %1").arg(owner.partition->number);
    if (!owner.fileSystem.empty())
        text += QStringLiteral("，") + QString::fromStdString(owner.fileSystem);
    return text;
}

// "/a、/b（已删除的名称）": every name of the file, hard links included.
QString namesText(const SectorFile& file) {
    // A file with no name left is told apart by its metadata address instead.
    if (file.names.empty()) return QStringLiteral("（无名，项 %1）").arg(file.metadataAddress);
    QStringList names;
    for (const FileName& name : file.names)
        names << QString::fromStdString(name.path) +
                     (name.deleted ? QStringLiteral("（已删除的名称）") : QString());
    return names.join(QStringLiteral("、"));
}

// "属于文件 /a（文件内偏移 4096）"; NTFS streams other than the plain $DATA
// said by name.
QString fileLine(const SectorFile& file) {
    const QString what = file.directory ? QStringLiteral("文件夹") : QStringLiteral("文件");
    QString line =
        QStringLiteral("属于%1%2 %3")
            .arg(file.deleted ? QStringLiteral("已删除的") : QString(), what, namesText(file));
    QString where;
    // A stream "notes" at offset 512 of a file gives "（流 notes，文件内偏移 512）"; with no stream name
    // only the offset is said.
    if (!file.stream.empty() && file.stream != "$DATA")
        where = QStringLiteral("流 %1，").arg(QString::fromStdString(file.stream));
    where += QStringLiteral("%1内偏移 %2").arg(what).arg(file.byteInFile);
    return line + QStringLiteral("（%1）").arg(where);
}

// "2100–2107、2200".
QString rangesText(const std::vector<SectorRange>& ranges) {
    QStringList parts;
    // The last sector is first + count - 1: first 2100 with count 8 reads "2100–2107", and a count
    // of 1 reads as the bare number.
    for (const SectorRange& range : ranges)
        parts
            << (range.count == 1
                    ? QString::number(range.first)
                    : QStringLiteral("%1–%2").arg(range.first).arg(range.first + range.count - 1));
    return parts.join(QStringLiteral("、"));
}

QStringList placeLines(const SectorOwner& owner) {
    switch (owner.place) {
        case SectorPlace::OutsidePartitions:
            return {QStringLiteral("不在任何分区内")};
        case SectorPlace::NoFileSystem:
            return {QStringLiteral("%1：读不出文件系统").arg(partitionText(owner))};
        case SectorPlace::VolumeSlack:
            return {QStringLiteral("%1：卷松弛空间（文件系统最后一个单元之后）")
                        .arg(partitionText(owner))};
        // The other places have returned their single line; only a sector inside a file system
        // goes on to its unit, role and files.
        case SectorPlace::InFileSystem:
            break;
    }
    QString heading = partitionText(owner);
    if (owner.unit)
        heading += QStringLiteral("，%1 %2").arg(unitText(owner.unitName)).arg(*owner.unit);
    QStringList lines{heading};
    if (owner.role) lines << shown(*owner.role);
    for (const SectorFile& file : owner.files) lines << fileLine(file);
    if (owner.allocated == false) {
        // Added after the file lines, so a sector can name a file and still be called unallocated.
        lines << QStringLiteral("未分配");
    } else if (owner.files.empty() && !owner.role) {
        // Said only when neither a role nor a file line above accounts for the sector.
        lines << QStringLiteral("已分配，但没有文件的数据在此");
    }
    return lines;
}

}  // namespace

QString unreadableLine(const std::vector<SectorRange>& ranges) {
    return QStringLiteral("无法读取的扇区：") + rangesText(ranges);
}

QStringList ownerLines(const SectorOwner& owner) {
    QStringList lines = placeLines(owner);
    if (!owner.unreadable.empty()) lines << unreadableLine(owner.unreadable);
    return lines;
}
