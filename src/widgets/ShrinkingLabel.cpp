/*
 * Draws one line of text that shrinks to fit the label's width. shownFont works out the pixel size
 * for the present width, and paintEvent draws with that font, ending in an ellipsis what still
 * does not fit at the smallest allowed size.
 */
#include "widgets/ShrinkingLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

ShrinkingLabel::ShrinkingLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : Label(text, font, color, parent)
{
    setNumberOfLines(1);
}

void ShrinkingLabel::setMinimumScaleFactor(qreal scale)
{
    // Keeps the floor between a tenth of the font size and the full size.
    m_minimumScale = std::clamp<qreal>(scale, 0.1, 1.0);
    update();
}

QFont ShrinkingLabel::shownFont() const
{
    QFont shown = font();
    const qreal needed = QFontMetricsF(shown).horizontalAdvance(text());
    const int room = contentsRect().width();
    // Text that fits, or empty text, keeps the label's own font.
    if (needed <= room || needed <= 0)
        return shown;
    // A font set in points has no pixel size, so its point size is used as the starting pixel
    // count.
    const int full = shown.pixelSize() > 0 ? shown.pixelSize() : qRound(shown.pointSizeF());
    const qreal scale = std::max(m_minimumScale, qreal(room) / needed);
    // Whole pixels: step down until the text fits or the floor is reached.
    const int floor = std::max(1, qRound(full * m_minimumScale));
    // Starts from the proportional estimate but never below the floor. For a 20-pixel font, 80
    // points of room and text 100 wide, scale is 0.8, so size starts at 16 with a floor of 10. The
    // loop then steps down until the text fits or 10 is reached.
    int size = std::max(floor, int(full * scale));
    shown.setPixelSize(size);
    while (size > floor && QFontMetricsF(shown).horizontalAdvance(text()) > room)
        shown.setPixelSize(--size);
    return shown;
}

void ShrinkingLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFont shown = shownFont();
    p.setFont(shown);
    p.setPen(textColor());
    const QRect area = contentsRect();
    // Ellipsis as the last resort, when even the floor size is too wide.
    const QString elided = QFontMetrics(shown).elidedText(text(), Qt::ElideRight, area.width());
    p.drawText(area, int(alignment()) | Qt::TextSingleLine, elided);
}
