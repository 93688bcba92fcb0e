#pragma once

class QWidget;

// Places window beside owner where the screen has the room, made narrower if
// it must and can be, and always inside the screen (besidePlace), and makes
// it transient for owner, so that the window manager keeps it above owner.
// Where no side has the room, it goes over the owner, leaving clear the part
// given to keepInSightBeside.
void placeBeside(QWidget& window, const QWidget& owner);

// The part of owner (a child of it) that windows placed beside it never
// cover: the main window's drive list and position boxes.
void keepInSightBeside(QWidget& owner, QWidget& part);

// A minimised window shown again as it was; any other is left alone.
void bringBack(QWidget& window);
