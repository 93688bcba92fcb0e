#pragma once

#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

// A control of a window by its object name, which is the control's name: the
// windows keep their controls private. A missing one throws, which fails the
// test that asked for it.
template <typename Control>
Control& control(const QObject& window, const char* name) {
    auto* found = window.findChild<Control*>(QString::fromLatin1(name));
    if (!found) throw std::logic_error(std::string("no control named ") + name);
    return *found;
}
