#include "platform/controls/strict_scroll_bar.h"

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
    connect(this, &QAbstractSlider::actionTriggered, this, &StrictScrollBar::HandleAction);
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { SetPosition(sliderPosition()); });
}

void StrictScrollBar::SetMin(int min) {
    SetParams(min, max_, position_);
}

void StrictScrollBar::SetMax(int max) {
    SetParams(min_, max, position_);
}

void StrictScrollBar::SetPosition(int position) {
    SetParams(min_, max_, position);
}

void StrictScrollBar::SetPageSize(int pageSize) {
    if (max_ < pageSize) throw ScrollBarRangeError();
    pageSize_ = pageSize;
}

void StrictScrollBar::SetParams(int min, int max, int position) {
    if (max < min || max < pageSize_) throw ScrollBarRangeError();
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

void StrictScrollBar::HandleAction(int action) {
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
    // sets value to sliderPosition(), which SetParams has made equal to ours.
    try {
        SetPosition(sliderPosition());
    } catch (...) {
        // An exception leaves QAbstractSlider::triggerAction midway with its
        // tracking block still set; a no-op action clears it before unwinding.
        triggerAction(SliderNoAction);
        throw;
    }
}
