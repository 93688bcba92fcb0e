/*
 * Routes message boxes, event processing and exception reports through one current AppService.
 * That is the installed one, or else a Qt-backed default; the recording version stores messages in
 * shown and opens no window. GuardedApplication::notify ties in by reporting exceptions that
 * escape event handlers to whichever service is current.
 */
#include "platform/controls/app_service.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

#include <exception>

namespace {

AppService* installedService = nullptr;

AppService& DefaultService() {
    static QtAppService service;
    return service;
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

}  // namespace

AppService& AppService::Current() {
    return installedService ? *installedService : DefaultService();
}

AppService* AppService::Install(AppService* service) {
    // Never null: with nothing installed it is the default service, so the result can be passed
    // back to Install to restore it. Installing null also returns to the default. The pointer is
    // not owned.
    AppService* previous = &Current();
    installedService = service;
    return previous;
}

QString ExceptionDisplayText(const QString& message) {
    // Compares character codes, so letters and digits gain a full stop ("Disk full" becomes "Disk
    // full."), while "Done!" stays as it is because '!' sorts below '.'.
    if (!message.isEmpty() && message.back() > u'.') return message + u'.';
    return message;
}

void QtAppService::MessageBox(const QString& text, const QString& caption, MessageIcon icon) {
    // exec runs a nested event loop in which the owner may be destroyed; QPointer then turns null.
    const QPointer<QWidget> owner = QApplication::activeWindow();
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
    // The window the box came from takes the keyboard back; without a window
    // manager nobody else would hand it over.
    if (owner) owner->activateWindow();
}

void QtAppService::ProcessMessages() {
    QCoreApplication::processEvents();
}

void QtAppService::ShowException(const QString& message) {
    MessageBox(ExceptionDisplayText(message), QString::fromUtf8(kApplicationTitle),
               MessageIcon::Error);
}

void RecordingAppService::MessageBox(const QString& text, const QString& caption,
                                     MessageIcon icon) {
    shown.push_back({text, caption, icon});
}

void RecordingAppService::ProcessMessages() {
    ++processCount;
    if (onProcessMessages) onProcessMessages();
}

void RecordingAppService::ShowException(const QString& message) {
    shown.push_back(
        {ExceptionDisplayText(message), QString::fromUtf8(kApplicationTitle), MessageIcon::Error});
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        AppService::Current().ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        AppService::Current().ShowException(QString());
    }
    // After a caught exception the event counts as not handled, and the event loop carries on.
    return false;
}
