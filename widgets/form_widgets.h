#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include "widgets/push_button.h"

// Controls placed at fixed pixel positions and named after the handlers that
// use them, as both windows are laid out.

template <typename Widget>
Widget* placeControl(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

inline QLabel* makeLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                         int width, int height) {
    return placeControl(new QLabel(QString::fromUtf8(caption), parent), name, left, top, width,
                        height);
}

// An edit with a flat border (one plain line instead of a sunken edge),
// named for screen readers after the label beside it, which it is the
// buddy of.
inline QLineEdit* makeFieldBeside(QWidget* parent, const char* name, QLabel* beside, int left,
                                  int top, int width, int height) {
    auto* edit = placeControl(new QLineEdit(parent), name, left, top, width, height);
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(window-text); }"));
    edit->setAccessibleName(beside->text());
    beside->setBuddy(edit);
    return edit;
}

inline QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, int left,
                               int top, int width, int height) {
    return placeControl(new PushButton(QString::fromUtf8(caption), parent), name, left, top, width,
                        height);
}
