/*
 * Shows one option title centred in a label that fills the cell, bright when the option is
 * selected and at half alpha otherwise.
 */
#include "bank/OptionCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

OptionCell::OptionCell(QWidget* parent)
    : QWidget(parent), m_label(new Label(QString(), Fonts::extraBold(24), Qt::white, this))
{
    setObjectName(QStringLiteral("cell_option"));
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignCenter);
}

void OptionCell::configure(const QString& title, bool isSelected)
{
    m_label->setText(title);
    QColor colour(Qt::white);
    // Selected gives alpha 1, otherwise dimmedAlpha, which is 0.5.
    colour.setAlphaF(isSelected ? 1.0f : float(dimmedAlpha));
    m_label->setTextColor(colour);
}

void OptionCell::resizeEvent(QResizeEvent*)
{
    // The label follows every resize of the cell.
    m_label->setGeometry(rect());
}
