/*
 * Gives the derived windows a common frame, keeps each registered with its host as a listener from
 * construction to destruction, and shows it on request.
 */
#include "inspect/beside_window.h"

#include "inspect/beside.h"
#include "widgets/form_fonts.h"

BesideWindow::BesideWindow(BesideHost& host, const char* objectName, const char* caption,
                           QSize size, QWidget* parent)
    : QDialog(parent), host_(host) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromUtf8(caption));
    setAccessibleName(QString::fromUtf8(caption));
    setFont(simSunFont());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // Closing the main window ends the program, this one open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(size);
    host_.addListener(this);
}

BesideWindow::~BesideWindow() {
    host_.removeListener(this);
}

void BesideWindow::open() {
    const bool wasHidden = !isVisible();
    // Only a hidden window is placed, so one the user has moved stays where it is. The visibility
    // is read before show() changes it.
    if (wasHidden) placeBeside(*this, *host_.hostWindow());
    show();
    raise();
    activateWindow();
    opened(wasHidden);
}
