#include "widgets/app_service.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

#include <exception>

namespace {

AppService* installedService = nullptr;

AppService& defaultService() {
    static QtAppService service;
    return service;
}

QMessageBox::Icon boxIcon(MessageIcon icon) {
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

AppService& AppService::current() {
    return installedService ? *installedService : defaultService();
}

AppService* AppService::install(AppService* service) {
    AppService* previous = &current();
    installedService = service;
    return previous;
}

QString exceptionDisplayText(const QString& message) {
    if (!message.isEmpty() && message.back() > u'.') return message + u'.';
    return message;
}

void QtAppService::MessageBox(const QString& text, const QString& caption, MessageIcon icon) {
    const QPointer<QWidget> owner = QApplication::activeWindow();
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, owner);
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
    MessageBox(exceptionDisplayText(message), QString::fromUtf8(kApplicationTitle),
               MessageIcon::Error);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        AppService::current().ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        AppService::current().ShowException(QString());
    }
    return false;
}
