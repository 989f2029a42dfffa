#pragma once

#include "platform/ui/Label.h"

/// An amount of money as the shop writes prices ("$" and the grouped
/// amount), optionally struck through with one line in the text's colour:
/// an old price beside the new one.
class PriceLabel : public Label {
    Q_OBJECT
public:
    PriceLabel(const QFont& font, const QColor& color, QWidget* parent = nullptr);

    qint64 price() const { return m_price; }
    void setPrice(qint64 price);

    bool isStruckThrough() const { return m_struck; }
    void setStruckThrough(bool struck);

private:
    qint64 m_price = 0;
    bool m_struck = false;
};
