/*
 * Shows a centred bold title whose white opacity fades between 0.5 (inactive) and 1 (active) when
 * updateActive() follows setActive(); a new cell starts at 0.5.
 */
#include "bank/ChoiceTitleCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Views.h"

ChoiceTitleCell::ChoiceTitleCell(QWidget* parent)
    : QWidget(parent), m_title(new Label(QString(), Fonts::bold(24), Qt::white, this))
{
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setAlignment(Qt::AlignCenter);
    QColor dim(Qt::white);
    dim.setAlphaF(0.5f);
    m_title->setTextColor(dim);
}

void ChoiceTitleCell::updateActive()
{
    // Starting from the opacity on screen now lets a fade that was cut short go on from where it
    // stopped instead of jumping.
    const qreal from = titleAlpha();
    const qreal to = m_active ? 1.0 : 0.5;
    ui::animateValue(this, QStringLiteral("active"), from, to, fadeSeconds, [this](qreal alpha) {
        QColor colour(Qt::white);
        colour.setAlphaF(float(alpha));
        m_title->setTextColor(colour);
    });
}

QString ChoiceTitleCell::title() const
{
    return m_title->text();
}

qreal ChoiceTitleCell::titleAlpha() const
{
    return m_title->textColor().alphaF();
}

void ChoiceTitleCell::setTitle(const QString& title)
{
    m_title->setText(title);
}

void ChoiceTitleCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The label fills the cell, so its centring is the cell's.
    m_title->setGeometry(rect());
}
