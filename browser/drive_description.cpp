/*
 * Builds one drive's descriptive text by gathering labelled lines in a list and joining them with
 * newlines, so a skipped field leaves no blank line.
 */
#include "browser/drive_description.h"

#include <QStringList>

#include "disk/number_text.h"
#include "platform/drive_identity.h"

namespace {

// A path is bytes; shown as UTF-8 where it is, else as Latin-1, so every
// byte stays visible.
QString pathText(const std::string& path) {
    const QString text = QString::fromUtf8(path);
    // Decoding turns an invalid byte into U+FFFD, so re-encoding no longer matches: a lone 0xFF
    // comes back as EF BF BD, and Latin-1 shows ÿ instead.
    return text.toUtf8() == QByteArray::fromStdString(path) ? text : QString::fromLatin1(path);
}

}  // namespace

QString driveDescription(const DriveFacts& facts, std::uint64_t sizeBytes,
                         std::uint32_t bytesPerSector) {
    QStringList lines;
    lines << QStringLiteral("路径：%1").arg(pathText(facts.path));
    if (!facts.model.empty()) lines << QStringLiteral("型号：%1").arg(pathText(facts.model));
    if (!facts.serial.empty()) lines << QStringLiteral("序列号：%1").arg(pathText(facts.serial));
    // Written even for 0, which describeDrives passes when the length query fails.
    lines << QStringLiteral("容量：%1 字节（%2）")
                 .arg(QString::number(sizeBytes), QString::fromStdString(binarySize(sizeBytes)));
    lines << QStringLiteral("每扇区字节数：%1").arg(bytesPerSector);
    if (!facts.format.empty())
        lines << QStringLiteral("格式：%1").arg(QString::fromStdString(facts.format));
    return lines.join(u'\n');
}
