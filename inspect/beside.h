#pragma once

class QWidget;

// Places window beside owner, right of it where the screen has the room,
// else left of it, so that neither covers the other's hex view; where
// neither side has the room, at the screen's right edge.
void placeBeside(QWidget& window, const QWidget& owner);
