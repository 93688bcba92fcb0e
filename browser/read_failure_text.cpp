/*
 * Composes the message for a failed sector read from the fixed text, the absolute sector number,
 * the address LbaToChs works out from it, and the device's reason.
 */
#include "browser/read_failure_text.h"

#include "browser/main_form_texts.h"
#include "disk/chs.h"

QString readFailureText(const DriveGeometry& geometry, std::uint64_t lba,
                        const std::string& reason) {
    const Chs chs = LbaToChs(geometry, lba);
    QString text =
        QString::fromUtf8(kReadFailedText) + QStringLiteral("\n扇区 %1（柱面 %2 磁头 %3 扇区 %4）")
                                                 .arg(lba)
                                                 .arg(chs.cylinder)
                                                 .arg(chs.head)
                                                 .arg(chs.sector);
    // Without a reason the text ends after the address, with no colon left hanging.
    if (!reason.empty()) text += QStringLiteral("：") + QString::fromStdString(reason);
    return text;
}
