/*
 * Positions a window next to its owner on the owner's screen. placeBeside gathers the geometry
 * (frames, screen room, the part to keep in sight, windows already there), leaves the choice to
 * besidePlace and applies the result. The choice is made in frame sizes, so the margins are added
 * on the way in and taken off before resizing. For a part to be spared, keepInSightBeside must
 * have run on the owner beforehand.
 */
#include "inspect/beside.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "inspect/beside_place.h"

namespace {

constexpr char kKeptInSight[] = "besideKeepsInSight";
// Below this, the windows' columns no longer read.
constexpr int kNarrowest = 400;

// The window manager's frame around window; before it was first shown, the
// one around owner, which the same manager drew.
QMargins frameOf(const QWidget& window, const QWidget& owner) {
    const QWindow* own = window.windowHandle();
    // Margins that are all zero count as not yet known, so the owner's are used.
    if (own && !own->frameMargins().isNull()) return own->frameMargins();
    const QWindow* theirs = owner.windowHandle();
    return theirs ? theirs->frameMargins() : QMargins();
}

QRect keptInSightOf(const QWidget& owner) {
    // With no part registered the property yields null, and the empty rectangle makes besidePlace
    // spare the whole owner.
    const auto* part = qobject_cast<const QWidget*>(owner.property(kKeptInSight).value<QObject*>());
    if (!part) return {};
    return {part->mapToGlobal(QPoint(0, 0)), part->size()};
}

std::vector<QRect> takenBeside(const QWidget& window, const QWindow* owner) {
    std::vector<QRect> taken;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || !other->windowHandle()) continue;
        if (other->windowHandle()->transientParent() == owner)
            taken.push_back(other->frameGeometry());
    }
    return taken;
}

}  // namespace

void placeBeside(QWidget& window, const QWidget& owner) {
    QWindow* ownerWindow = owner.windowHandle();
    if (ownerWindow) {
        // Asking for winId creates the native window; before that, windowHandle() may be null and
        // the next line would dereference it.
        window.winId();
        window.windowHandle()->setTransientParent(ownerWindow);
    }
    const QScreen* screen = owner.screen();
    if (!screen) return;
    const QMargins frame = frameOf(window, owner);
    // Equal minimum and maximum sizes mean a fixed window, which is moved but not resized.
    const bool resizable = window.minimumSize() != window.maximumSize();
    BesideRequest request;
    request.screen = screen->availableGeometry();
    request.owner = owner.frameGeometry();
    request.keptInSight = keptInSightOf(owner);
    request.wanted = window.size().grownBy(frame);
    request.narrowest =
        resizable ? window.minimumSizeHint().expandedTo(QSize(kNarrowest, 0)).grownBy(frame)
                  : request.wanted;
    request.taken = takenBeside(window, ownerWindow);
    QRect place = besidePlace(request);
    if (resizable) window.resize(place.size().shrunkBy(frame));
    // A minimum the layout keeps may leave it wider than the place: still
    // inside the screen.
    place.setSize(window.size().grownBy(frame));
    const QRect& room = request.screen;
    // The outer maximum wins, so a frame larger than the screen keeps its top left corner visible.
    window.move(std::max(room.left(), std::min(place.left(), room.right() + 1 - place.width())),
                std::max(room.top(), std::min(place.top(), room.bottom() + 1 - place.height())));
}

void keepInSightBeside(QWidget& owner, QWidget& part) {
    owner.setProperty(kKeptInSight, QVariant::fromValue<QObject*>(&part));
}

void bringBack(QWidget& window) {
    // Clears just the minimised bit, so a maximised window comes back maximised.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
}
