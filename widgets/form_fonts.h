#pragma once

#include <QFont>

// "宋体" at 16 pixels, as the forms are laid out for. Where SimSun is not
// installed, a Ming face of the same build stands in: 14 pixels above the
// baseline and 2 below, half-width Latin cells, so the hex rows keep their
// columns and no caption outgrows its 16-pixel label. WenQuanYi is the last
// resort; its glyphs are one pixel taller.
inline QFont simSunFont() {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei Mono"),
                      QStringLiteral("WenQuanYi Zen Hei")});
    font.setPixelSize(16);
    return font;
}
