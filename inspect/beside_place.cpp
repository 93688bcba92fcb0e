/*
 * Chooses a frame rectangle by listing candidates in order of preference and taking the first that
 * meets no other window. Full width beside the owner comes first, then narrowed, then over the
 * owner, then the screen's right edge.
 */
#include "inspect/beside_place.h"

#include <algorithm>

QRect besidePlace(const BesideRequest& request) {
    const QRect& screen = request.screen;
    const QRect& owner = request.owner;
    const QRect kept = request.keptInSight.isEmpty() ? owner : request.keptInSight;
    const QSize wanted = request.wanted.boundedTo(screen.size());
    const int narrowest = std::min(request.narrowest.width(), wanted.width());
    // wanted was cut to the screen's size, so the upper bound cannot fall below the lower one, as
    // std::clamp requires.
    const int top = std::clamp(owner.top(), screen.top(), screen.bottom() + 1 - wanted.height());
    const auto at = [&](int left, int width) { return QRect(left, top, width, wanted.height()); };

    std::vector<QRect> places;
    // QRect's right() is the last column inside: a screen ending at 1919 and an owner at 1199
    // leave 720 columns.
    const int rightRoom = screen.right() - owner.right();
    const int leftRoom = owner.left() - screen.left();
    if (rightRoom >= wanted.width()) places.push_back(at(owner.right() + 1, wanted.width()));
    if (leftRoom >= wanted.width())
        places.push_back(at(owner.left() - wanted.width(), wanted.width()));
    // Narrower, the wider side first.
    const auto narrowed = [&](bool right) {
        const int room = right ? rightRoom : leftRoom;
        // A side with the full width is already listed; one below the narrowest width is no use.
        if (room >= wanted.width() || room < narrowest) return;
        places.push_back(at(right ? owner.right() + 1 : owner.left() - room, room));
    };
    narrowed(rightRoom >= leftRoom);
    narrowed(rightRoom < leftRoom);
    // Over the owner, as little of it as the screen allows.
    if (kept.left() - screen.left() >= wanted.width())
        places.push_back(at(screen.left(), wanted.width()));
    if (screen.right() - kept.right() >= wanted.width())
        places.push_back(at(screen.right() + 1 - wanted.width(), wanted.width()));
    // Keeps the list from being empty, which front() below relies on when every place is taken.
    if (places.empty()) places.push_back(at(screen.right() + 1 - wanted.width(), wanted.width()));

    const auto clear = [&](const QRect& place) {
        return std::none_of(request.taken.begin(), request.taken.end(),
                            [&](const QRect& other) { return other.intersects(place); });
    };
    const auto found = std::find_if(places.begin(), places.end(), clear);
    return found != places.end() ? *found : places.front();
}
