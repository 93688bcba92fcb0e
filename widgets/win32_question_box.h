#pragma once

#include <QString>

class QWidget;

// Windows' own warning box with Yes and No, over owner's window; true for
// Yes. Windows words the buttons in the system's language.
[[nodiscard]] bool askWithWindowsBox(const QString& text, const QString& caption, QWidget* owner);
