/*
 * Turns the first non-empty list of refused drives into one yes-or-no question, and calls the
 * stored callback only when Ask returns true.
 */
#include "browser/administrator_offer.h"

#include <utility>

#include "widgets/app_service.h"

AdministratorOffer::AdministratorOffer(std::function<void()> reopen) : reopen_(std::move(reopen)) {}

void AdministratorOffer::drivesRefused(const std::vector<QString>& drivePaths) {
    if (offered_ || drivePaths.empty()) return;
    // Set before asking, so drives refused while the question is open, or after a no, raise no
    // second one.
    offered_ = true;
    if (AppService::current().Ask(administratorOfferText(drivePaths),
                                  QString::fromUtf8(kAdministratorOfferCaption))) {
        reopen_();
    }
}

QString administratorOfferText(const std::vector<QString>& drivePaths) {
    QString names;
    for (const QString& path : drivePaths) {
        if (!names.isEmpty()) names += QString::fromUtf8("、");
        names += path;
    }
    // Both arguments go in one pass, so a "%2" inside a path stays as it is.
    return QString::fromUtf8("没有管理员权限，Windows 拒绝读取 %1。\n\n以管理员身份重新打开 %2？")
        .arg(names, QString::fromUtf8(kApplicationTitle));
}
