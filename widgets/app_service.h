#pragma once

#include <chrono>

#include <QApplication>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

enum class MessageIcon { Error, Warning, Information };

// The one place modal boxes, event pumping and exception display go through,
// so tests can swap in a recorder instead of blocking on a real box.
class AppService {
public:
    virtual ~AppService() = default;

    // Modal, one OK button; returns when closed. Like any modal window the
    // box takes the mouse: a control held down when the event that opened it
    // came is let go before the box opens (GuardedApplication), so no
    // auto-repeat, which the box's own event loop would go on serving, opens
    // box after box.
    void MessageBox(const QString& text, const QString& caption, MessageIcon icon);
    // Modal, a warning with 是 and 否; true when 是 was chosen. Counted with
    // the boxes.
    bool Ask(const QString& text, const QString& caption);
    // Handles pending events and never waits for new ones.
    virtual void ProcessMessages() = 0;
    // For a loop that would pump after every small step (a scan's tracks):
    // handles pending events when interval has passed since it last did,
    // else returns at once, so polling and painting cost the same however
    // short the steps. A service that records pumps handles every call.
    virtual void ProcessMessagesEvery(std::chrono::milliseconds interval) {
        static_cast<void>(interval);
        ProcessMessages();
    }
    // True when ProcessMessagesEvery handles every call, as a service that
    // records pumps does: the reads the window hands to other threads then
    // keep in step with it (a scan track by track, a sector waited for).
    [[nodiscard]] virtual bool keepsInStep() const { return true; }
    // Modal error box with exceptionDisplayText(message), captioned kApplicationTitle.
    void ShowException(const QString& message);

    // The installed service, or a QtAppService when none is.
    static AppService& current();
    // Returns the previous service; nullptr restores the default.
    static AppService* install(AppService* service);
    // How many boxes have been shown in this process, by any service.
    static std::uint64_t boxesShown();

protected:
    virtual void showBox(const QString& text, const QString& caption, MessageIcon icon) = 0;
    virtual bool askBox(const QString& text, const QString& caption) = 0;
};

inline constexpr char kApplicationTitle[] = "SectorView";

// An exception message as shown: a "." is added unless the message is empty or
// already ends in a character that sorts at or before '.'.
QString exceptionDisplayText(const QString& message);

class QtAppService : public AppService {
public:
    void ProcessMessages() override;
    void ProcessMessagesEvery(std::chrono::milliseconds interval) override;
    bool keepsInStep() const override { return false; }

protected:
    void showBox(const QString& text, const QString& caption, MessageIcon icon) override;
    bool askBox(const QString& text, const QString& caption) override;
};

// Exceptions that escape an event handler are shown and the program goes on.
// A control a mouse button is held on is let go when handling an event opened
// a message box, as the box took the mouse.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
    // Lets go of the control a mouse button is held on, as its release would.
    void releaseHeldControl();

private:
    void notePress(QObject* receiver, const QEvent* event);

    QPointer<QWidget> held_;  // the widget a button went down on, until it comes up
    Qt::MouseButton heldButton_ = Qt::NoButton;
    QPointF heldAt_;
};
