#include "browser/unreadable_drives.h"

#include <QByteArray>
#include <QFile>

QString unreadableDrivesText(const std::vector<UnreadableDrive>& drives) {
    if (drives.empty()) return {};
    QString text = QStringLiteral("下列磁盘映像或设备无法打开：");
    for (const UnreadableDrive& drive : drives) {
        // The name as the file system's encoding shows it; bytes that do not
        // decode are marked, the file was opened by its bytes all the same.
        const QString path = QFile::decodeName(
            QByteArray(drive.path.data(), static_cast<qsizetype>(drive.path.size())));
        text += QStringLiteral("\n%1：%2").arg(path, QString::fromStdString(drive.reason));
    }
    return text;
}
