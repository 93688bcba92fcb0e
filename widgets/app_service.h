#pragma once

#include <QApplication>
#include <QString>

enum class MessageIcon { Error, Warning, Information };

// The one place modal boxes, event pumping and exception display go through,
// so tests can swap in a recorder instead of blocking on a real box.
class AppService {
public:
    virtual ~AppService() = default;

    // Modal, one OK button; returns when closed.
    virtual void MessageBox(const QString& text, const QString& caption, MessageIcon icon) = 0;
    // Handles pending events and never waits for new ones.
    virtual void ProcessMessages() = 0;
    // Modal error box with exceptionDisplayText(message), captioned kApplicationTitle.
    virtual void ShowException(const QString& message) = 0;

    // The installed service, or a QtAppService when none is.
    static AppService& current();
    // Returns the previous service; nullptr restores the default.
    static AppService* install(AppService* service);
};

inline constexpr char kApplicationTitle[] = "SectorView";

// An exception message as shown: a "." is added unless the message is empty or
// already ends in a character that sorts at or before '.'.
QString exceptionDisplayText(const QString& message);

class QtAppService : public AppService {
public:
    void MessageBox(const QString& text, const QString& caption, MessageIcon icon) override;
    void ProcessMessages() override;
    void ShowException(const QString& message) override;
};

// Exceptions that escape an event handler are shown and the program goes on.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
