#pragma once

#include <QColor>
#include <QString>

/// Colours as the game's designs give them: six hexadecimal digits RRGGBB
/// (opaque unless an alpha is given).
namespace Color {

inline QColor hex(quint32 rgb, qreal alpha = 1.0)
{
    QColor c(QRgb(0xFF000000u | rgb));
    c.setAlphaF(float(alpha));
    return c;
}

/// "1D1F3A", "#1D1F3A" or "#AARRGGBB"; an unreadable text gives transparent.
inline QColor hex(const QString& text, qreal alpha = 1.0)
{
    QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('#')))
        t.prepend(QLatin1Char('#'));
    QColor c = QColor::fromString(t);
    if (!c.isValid())
        return QColor(Qt::transparent);
    if (alpha < 1.0)
        c.setAlphaF(float(c.alphaF() * alpha));
    return c;
}

} // namespace Color
