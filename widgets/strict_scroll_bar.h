#pragma once

#include <QScrollBar>

#include <functional>
#include <stdexcept>

class ScrollBarRangeError : public std::runtime_error {
public:
    ScrollBarRangeError() : std::runtime_error("Scrollbar property out of range") {}
};

// A vertical scroll bar with the old toolkit's rules: Min, Max and Position are
// checked and applied together, and OnChange fires once, before the setter
// returns, whenever Position really moves, whether code or the user moved it.
class StrictScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit StrictScrollBar(QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }

    void setMin(int min);
    void setMax(int max);
    void setPosition(int position);

    std::function<void()> OnChange;

    // The thumb covers no range: a Max below 0 is refused like one below Min.
    static constexpr int kPageSize = 0;

private:
    void setParams(int min, int max, int position);
    void handleAction(int action);

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};
