/*
 * A pill whose width comes from its title and whose gradient is read from its colour set only when
 * it lays out, recording those colours as the shown ones.
 */
#include "widgets/UIRoundedView.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

UIRoundedView::UIRoundedView(const QString& title, QWidget* parent)
    : View(parent), m_label(new Label(title, Fonts::bold(14), Qt::white, this)), m_title(title)
{
    setupViews();
}

void UIRoundedView::setupViews()
{
    setCornerRadius(14);
    m_label->setObjectName(QStringLiteral("label_title"));
    m_label->setAlignment(Qt::AlignCenter);
    // Requesting a layout at setup lets the first pass apply the default colour set.
    setNeedsLayout();
}

void UIRoundedView::setTitle(const QString& title)
{
    m_title = title;
    m_label->setText(title);
    // Tells the enclosing layouts that the size hint may have changed with the title's width.
    updateGeometry();
}

QList<QColor> UIRoundedView::applyColors() const
{
    return {m_colors.top(), m_colors.bottom()};
}

QSize UIRoundedView::sizeHint() const
{
    // A 60-wide title gives a 28-point pill 88 points wide.
    return {m_label->sizeHint().width() + 2 * padding, pillHeight};
}

void UIRoundedView::layoutSubviews()
{
    m_shown = applyColors();
    setGradient(m_shown, QPointF(0, 0), QPointF(0, 1));
    const int labelHeight = m_label->sizeHint().height();
    // Centres the label vertically; on a pill narrower than the padding the width is clamped to 0.
    m_label->setGeometry(padding, (height() - labelHeight) / 2, std::max(0, width() - 2 * padding),
                         labelHeight);
}
