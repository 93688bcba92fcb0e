#pragma once

#include <QLineEdit>
#include <QString>
#include <cstdint>

#include "disk/number_text.h"

// Numbers as both windows' fields show them; the core makes the texts.

// Unsigned decimal: no sign, no leading zeros, no filling.
[[nodiscard]] inline QString unsignedField(std::uint32_t value) {
    return QString::fromStdString(unsignedText(value));
}

// Writes value into field unless the field already reads so: an equal text is
// not replaced, so the caret and the selection stay where they are.
inline void showUnsigned(QLineEdit* field, std::uint32_t value) {
    const QString text = unsignedField(value);
    if (field->text() != text) field->setText(text);
}
