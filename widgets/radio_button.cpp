#include "widgets/radio_button.h"

#include <QFocusEvent>

RadioButton::RadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    followCheck();
}

void RadioButton::followCheck() {
    setFocusPolicy(isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void RadioButton::checkStateSet() {
    QRadioButton::checkStateSet();
    followCheck();
}

void RadioButton::nextCheckState() {
    QRadioButton::nextCheckState();
    followCheck();
}

void RadioButton::focusInEvent(QFocusEvent* event) {
    // Qt makes the focused button its group's one tab stop; here the checked
    // one stays it.
    QRadioButton::focusInEvent(event);
    if (!parentWidget()) return;
    for (auto* sibling : parentWidget()->findChildren<RadioButton*>(Qt::FindDirectChildrenOnly))
        sibling->followCheck();
}
