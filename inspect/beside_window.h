#pragma once

#include <QDialog>
#include <QMetaObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "disk/latest_job.h"
#include "host/beside_host.h"
#include "widgets/app_service.h"

// What every window beside the main one is made of: its frame (caption,
// font, a dialog the window manager keeps above the main window, closing only
// hiding it), its place beside the main window, and its ear for the sectors
// the main window shows. Its disk work runs as a LatestJob whose late reply
// comes back on the window's thread; a window waits for a reply only briefly
// before it says it is reading.
class BesideWindow : public QDialog, public ShownSectorListener {
    Q_OBJECT

public:
    ~BesideWindow() override;

    // Shows it beside the main window (placed there when it was hidden),
    // raised and active; then opened(wasHidden).
    void open();

protected:
    // objectName is the window's name as the main window's are; caption its
    // title, and the name a screen reader gives it.
    BesideWindow(BesideHost& host, const char* objectName, const char* caption, QSize size,
                 QWidget* parent);

    // What a window does once open() has shown it.
    virtual void opened(bool wasHidden) = 0;

    // A job whose replies, when they come after the window stopped waiting,
    // are handed to showLate on the window's thread.
    template <typename Reply>
    std::unique_ptr<LatestJob<Reply>> makeJob(std::function<void()> showLate) {
        return std::make_unique<LatestJob<Reply>>([this, showLate = std::move(showLate)] {
            QMetaObject::invokeMethod(this, showLate, Qt::QueuedConnection);
        });
    }

    // The reply to ticket, if it comes within kPatience; at once, whatever
    // the read takes, where the application keeps the reads in step (tests).
    template <typename Reply>
    std::optional<Reply> awaitBriefly(LatestJob<Reply>& job, std::uint64_t ticket) {
        const bool inStep = AppService::current().keepsInStep();
        return job.waitFor(ticket, inStep ? std::nullopt : std::optional(kPatience));
    }

    BesideHost& host_;

private:
    // How long a window waits for its reply before saying it is reading.
    static constexpr std::chrono::milliseconds kPatience{100};
};
