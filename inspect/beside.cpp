#include "inspect/beside.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

void placeBeside(QWidget& window, const QWidget& owner) {
    const QScreen* screen = owner.screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    const QRect main = owner.frameGeometry();
    const int width = window.frameGeometry().width();
    int left = main.right() + 1;
    if (left + width - 1 > room.right()) left = main.left() - width;
    if (left < room.left()) left = room.right() - width + 1;
    const int top =
        std::clamp(main.top(), room.top(),
                   std::max(room.top(), room.bottom() - window.frameGeometry().height()));
    window.move(left, top);
}
