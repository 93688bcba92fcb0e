#pragma once

#include <QRadioButton>

// A radio button that is a tab stop only while it is checked, as the old
// toolkit's were: Tab passes by a group with none checked, and stops on the
// checked one of a group otherwise. A click still focuses and checks it, and
// the arrow keys still move within its group.
class RadioButton : public QRadioButton {
    Q_OBJECT

public:
    explicit RadioButton(const QString& text, QWidget* parent = nullptr);

protected:
    void checkStateSet() override;   // checked or unchecked from code
    void nextCheckState() override;  // checked by a click or a key
    void focusInEvent(QFocusEvent* event) override;

private:
    void followCheck();
};
