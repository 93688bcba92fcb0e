#include "widgets/app_service.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>

#include <exception>
#include <utility>

#ifdef _WIN32
#include "widgets/win32_question_box.h"
#endif

namespace {

AppService* installedService = nullptr;
std::uint64_t boxCount = 0;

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

void AppService::MessageBox(const QString& text, const QString& caption, MessageIcon icon) {
    ++boxCount;
    // Before the box's own event loop starts: a held arrow's repeat timer
    // would fire inside it, step on, and open another box over this one.
    if (auto* guarded = dynamic_cast<GuardedApplication*>(QCoreApplication::instance())) {
        guarded->releaseHeldControl();
    }
    showBox(text, caption, icon);
}

bool AppService::Ask(const QString& text, const QString& caption) {
    ++boxCount;
    if (auto* guarded = dynamic_cast<GuardedApplication*>(QCoreApplication::instance())) {
        guarded->releaseHeldControl();
    }
    return askBox(text, caption);
}

void AppService::ShowException(const QString& message) {
    MessageBox(exceptionDisplayText(message), QString::fromUtf8(kApplicationTitle),
               MessageIcon::Error);
}

std::uint64_t AppService::boxesShown() {
    return boxCount;
}

void QtAppService::showBox(const QString& text, const QString& caption, MessageIcon icon) {
    const QPointer<QWidget> owner = QApplication::activeWindow();
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
    // The window the box came from takes the keyboard back; without a window
    // manager nobody else would hand it over.
    if (owner) owner->activateWindow();
}

bool QtAppService::askBox(const QString& text, const QString& caption) {
    const QPointer<QWidget> owner = QApplication::activeWindow();
#ifdef _WIN32
    const bool yes = askWithWindowsBox(text, caption, owner);
#else
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.button(QMessageBox::Yes)->setText(QString::fromUtf8("是(&Y)"));
    box.button(QMessageBox::No)->setText(QString::fromUtf8("否(&N)"));
    box.setDefaultButton(QMessageBox::No);
    const bool yes = box.exec() == QMessageBox::Yes;
#endif
    if (owner) owner->activateWindow();
    return yes;
}

void QtAppService::ProcessMessages() {
    QCoreApplication::processEvents();
}

void QtAppService::ProcessMessagesEvery(std::chrono::milliseconds interval) {
    // One clock for the process: every loop that pumps on a budget shares
    // the event queue too.
    static QElapsedTimer sinceProcessed;
    if (sinceProcessed.isValid() && sinceProcessed.elapsed() < interval.count()) return;
    QCoreApplication::processEvents();
    sinceProcessed.start();
}

void GuardedApplication::notePress(QObject* receiver, const QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (type == QEvent::MouseButtonRelease) {
        if (mouse->buttons() == Qt::NoButton) held_ = nullptr;
        return;
    }
    held_ = qobject_cast<QWidget*>(receiver);
    heldButton_ = mouse->button();
    heldAt_ = mouse->position();
}

void GuardedApplication::releaseHeldControl() {
    const QPointer<QWidget> widget = std::exchange(held_, nullptr);
    if (!widget) return;
    QMouseEvent release(QEvent::MouseButtonRelease, heldAt_, widget->mapToGlobal(heldAt_),
                        heldButton_, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    notePress(receiver, event);
    const std::uint64_t boxesBefore = AppService::boxesShown();
    bool handled = false;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        AppService::current().ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        AppService::current().ShowException(QString());
    }
    // The press, the repeat or the drag that opened a box is over: the box
    // took the mouse, and what was held (an arrow, the page area, the thumb,
    // a list's selection) must not go on acting on its own.
    if (AppService::boxesShown() != boxesBefore) releaseHeldControl();
    return handled;
}
