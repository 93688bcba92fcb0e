#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

enum class UpDownDirection { None = 0, Up = 1, Down = 2 };

// A pair of arrow buttons with a range and position of their own and no
// associated edit. Each press notifies OnChangingEx before it moves, with the
// direction of the step, or None when the step would leave the range; the
// handler may refuse the step through allowChange. The buttons never take the
// focus from the edit beside them.
class UpDown : public QWidget {
    Q_OBJECT

public:
    UpDown(int min, int max, int position, QWidget* parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }

    // One press of the up (+1) or down (-1) arrow.
    void step(int increment);

    std::function<void(bool& allowChange, int newValue, UpDownDirection direction)> OnChangingEx;

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int min_;
    int max_;
    int position_;
    QToolButton* up_;
    QToolButton* down_;
};
