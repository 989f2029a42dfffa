#include "TextButton.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
// Room around the title, so that the finger does not have to hit the letters.
constexpr int padX = 12;
constexpr int padY = 6;
} // namespace

TextButton::TextButton(const QString& title, const QFont& font, const QColor& color, QWidget* parent)
    : Button(parent), m_color(color)
{
    setFont(font);
    setText(title);
}

QSize TextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QColor color = m_color;
    if (isHighlighted())
        color.setAlphaF(color.alphaF() * 0.35f);
    p.setPen(color);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}
