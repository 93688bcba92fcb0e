#pragma once

#include <initializer_list>

class QWidget;

// Tab order as the forms are laid out: each control has a tab index within its
// parent. applyTabOrder links the window's focus chain parent by parent: a
// parent's indexed children in their order, each followed by its own indexed
// children. A control that takes no focus by Tab keeps its place and is
// passed over, so Tab visits the tab stops in exactly the order of the layout.

// Gives the controls, children of one parent, the tab indices 0, 1, 2, ... in
// the order listed.
void setTabOrderWithin(std::initializer_list<QWidget*> siblings);
void applyTabOrder(QWidget* window);
