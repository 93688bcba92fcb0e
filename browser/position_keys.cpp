/*
 * Sorts a key press in a position edit into one of five reactions, from its key code and modifiers
 * alone and without any state. The switch settles the named keys first; what is left is tested as
 * a digit, then as a shifted digit, and otherwise refused.
 */
#include "browser/position_keys.h"

namespace {

// The shifted digit row of a US keyboard: the same physical keys as 1..9, 0.
bool isShiftedDigit(int key) {
    switch (key) {
        case Qt::Key_Exclam:
        case Qt::Key_At:
        case Qt::Key_NumberSign:
        case Qt::Key_Dollar:
        case Qt::Key_Percent:
        case Qt::Key_AsciiCircum:
        case Qt::Key_Ampersand:
        case Qt::Key_Asterisk:
        case Qt::Key_ParenLeft:
        case Qt::Key_ParenRight:
            return true;
        default:
            return false;
    }
}

}  // namespace

PositionKey classifyPositionKey(int key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            return PositionKey::StepUp;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            return PositionKey::StepDown;
        case Qt::Key_Shift:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Backspace:
            return PositionKey::Reread;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return PositionKey::Ignored;
        default:
            break;
    }
    // Qt gives a keypad digit the same key code as the main row's, so this modifier alone tells a
    // keypad 5 (Refused) from the 5 above the letters (Reread).
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return keypad ? PositionKey::Refused : PositionKey::Reread;
    }
    // Shift+digit arrives as the symbol printed on that key.
    if (!keypad && modifiers.testFlag(Qt::ShiftModifier) && isShiftedDigit(key)) {
        return PositionKey::Reread;
    }
    return PositionKey::Refused;
}
