#include "widgets/strict_scroll_bar.h"

#include <QSignalBlocker>

#include <algorithm>

StrictScrollBar::StrictScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    const QSignalBlocker blocker(this);
    setRange(min_, max_);
    setValue(position_);
    setSingleStep(1);
    setPageStep(1);
    // The old control was a tab stop that keys could move.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, &StrictScrollBar::handleAction);
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { setPosition(sliderPosition()); });
}

void StrictScrollBar::setMin(int min) {
    setParams(min, max_, position_);
}

void StrictScrollBar::setMax(int max) {
    setParams(min_, max, position_);
}

void StrictScrollBar::setPosition(int position) {
    setParams(min_, max_, position);
}

void StrictScrollBar::setParams(int min, int max, int position) {
    if (max < min || max < kPageSize) throw ScrollBarRangeError();
    position = std::clamp(position, min, max);
    if (min != min_ || max != max_) {
        min_ = min;
        max_ = max;
        // Qt's own signals never drive OnChange; keep them quiet while syncing.
        const QSignalBlocker blocker(this);
        setRange(min_, max_);
        if (value() != position_) setValue(position_);
    }
    if (position == position_) return;
    position_ = position;
    {
        const QSignalBlocker blocker(this);
        setValue(position_);
    }
    setEnabled(true);
    if (OnChange) OnChange();
}

void StrictScrollBar::handleAction(int action) {
    switch (action) {
        case SliderSingleStepAdd:
        case SliderSingleStepSub:
        case SliderPageStepAdd:
        case SliderPageStepSub:
        case SliderToMinimum:
        case SliderToMaximum:
        case SliderMove:
            break;
        default:
            return;
    }
    // Qt has already moved and bounded sliderPosition(); after this returns it
    // sets value to sliderPosition(), which setParams has made equal to ours.
    try {
        setPosition(sliderPosition());
    } catch (...) {
        // An exception leaves QAbstractSlider::triggerAction midway with its
        // tracking block still set; a no-op action clears it before unwinding.
        triggerAction(SliderNoAction);
        throw;
    }
}
