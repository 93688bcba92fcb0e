#pragma once

#include <QRect>
#include <vector>

// Where a window beside the main one goes. Every rectangle is a frame (title
// bar and border included) in the desktop's coordinates.
struct BesideRequest {
    QRect screen;              // the room on the owner's screen, less panels
    QRect owner;               // the main window
    QRect keptInSight;         // the part of it never covered; empty: all of it
    QSize wanted;              // the window at its own size
    QSize narrowest;           // the smallest it may be made; wanted if it keeps its size
    std::vector<QRect> taken;  // other windows beside the owner, shown
};

// Inside the screen always, and of the screen's size at most. Beside the
// owner, right then left, where a side has the room for the window, or for
// it made narrower; else over the owner's part that may be covered, leaving
// keptInSight clear; else at the screen's right edge. Of the places that
// serve, one clear of the taken windows comes first.
[[nodiscard]] QRect besidePlace(const BesideRequest& request);
