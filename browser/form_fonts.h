#pragma once

#include <QFont>

// "宋体" at 16 pixels, as the forms are laid out for. Where SimSun is not
// installed, a CJK font with the same half-width Latin cells stands in, so
// the hex rows keep their columns.
inline QFont SimSunFont() {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Zen Hei Mono"),
                      QStringLiteral("WenQuanYi Zen Hei")});
    font.setPixelSize(16);
    return font;
}
