/*
 * Shows a price as "$" followed by the amount formatted by Amounts. Strike-through is turned on or
 * off through the label's font.
 */
#include "widgets/PriceLabel.h"

#include "core/Amounts.h"

PriceLabel::PriceLabel(const QFont& font, const QColor& color, QWidget* parent)
    : Label(QString(), font, color, parent)
{
    // A new label shows the zero price at once rather than empty text.
    setPrice(0);
}

void PriceLabel::setPrice(qint64 price)
{
    m_price = price;
    setText(QLatin1Char('$') + Amounts::formattedAmount(price));
}

void PriceLabel::setStruckThrough(bool struck)
{
    m_struck = struck;
    // Copies the current font so only the strike-out flag changes.
    QFont f = font();
    f.setStrikeOut(struck);
    setFont(f);
}
