#include "widgets/up_down.h"

#include <QKeyEvent>
#include <QToolButton>

namespace {

QToolButton* arrowButton(Qt::ArrowType arrow, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(name);
    return button;
}

}  // namespace

UpDown::UpDown(int min, int max, int position, QWidget* parent)
    : QWidget(parent),
      min_(min),
      max_(max),
      position_(position),
      up_(arrowButton(Qt::UpArrow, QStringLiteral("Up"), this)),
      down_(arrowButton(Qt::DownArrow, QStringLiteral("Down"), this)) {
    setFocusPolicy(Qt::TabFocus);
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::step(int increment) {
    const int newValue = position_ + increment;
    const bool inRange = newValue >= min_ && newValue <= max_;
    const UpDownDirection direction =
        !inRange ? UpDownDirection::None
                 : (increment > 0 ? UpDownDirection::Up : UpDownDirection::Down);
    bool allowChange = true;
    if (OnChangingEx) OnChangingEx(allowChange, newValue, direction);
    if (allowChange && inRange) position_ = newValue;
}

void UpDown::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        step(+1);
    } else if (event->key() == Qt::Key_Down) {
        step(-1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void UpDown::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}
