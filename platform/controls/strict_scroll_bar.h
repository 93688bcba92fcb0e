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
    int PageSize() const { return pageSize_; }

    void SetMin(int min);
    void SetMax(int max);
    void SetPosition(int position);
    void SetPageSize(int pageSize);

    std::function<void()> OnChange;

private:
    void SetParams(int min, int max, int position);
    void HandleAction(int action);

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int pageSize_ = 0;
};
