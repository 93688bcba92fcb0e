#pragma once

#include <Qt>

// What a key pressed in a position edit does. Keys are told apart as the
// physical keys they are: the digits of the main keyboard (shifted or not)
// re-read the edit, the keypad's digits are refused like letters.
enum class PositionKey {
    StepUp,    // Up, Page Up
    StepDown,  // Down, Page Down
    Reread,    // main-keyboard digits, Shift, Left, Right, Backspace
    Refused,   // every other key
    Ignored,   // Tab and Shift+Tab: the form moves the focus, the edit never sees them
};

[[nodiscard]] PositionKey classifyPositionKey(int key, Qt::KeyboardModifiers modifiers);
