#include "widgets/tab_order.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

constexpr char kTabIndex[] = "tabIndex";

void appendInTabOrder(const QWidget* parent, std::vector<QWidget*>& order) {
    std::vector<QWidget*> children;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property(kTabIndex).isValid()) children.push_back(child);
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->property(kTabIndex).toInt() < b->property(kTabIndex).toInt();
    });
    for (QWidget* child : children) {
        order.push_back(child);
        appendInTabOrder(child, order);
    }
}

}  // namespace

void setTabOrderWithin(std::initializer_list<QWidget*> siblings) {
    int index = 0;
    for (QWidget* control : siblings) control->setProperty(kTabIndex, index++);
}

void applyTabOrder(QWidget* window) {
    std::vector<QWidget*> order;
    appendInTabOrder(window, order);
    // Qt links only widgets that can take the focus at all; the others sit
    // anywhere in the chain and Tab never stops on them.
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        if (control->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}
