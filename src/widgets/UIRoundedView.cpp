#include "widgets/UIRoundedView.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

UIRoundedView::UIRoundedView(const QString& title, QWidget* parent)
    : View(parent), label_title(new Label(title, Fonts::bold(14), Qt::white, this)), m_title(title)
{
    setupViews();
}

void UIRoundedView::setupViews()
{
    setCornerRadius(14);
    label_title->setAlignment(Qt::AlignCenter);
    setNeedsLayout();
}

void UIRoundedView::setTitle(const QString& title)
{
    m_title = title;
    label_title->setText(title);
    updateGeometry();
}

QList<QColor> UIRoundedView::applyColors() const
{
    return {colors.top(), colors.bottom()};
}

QSize UIRoundedView::sizeHint() const
{
    return {label_title->sizeHint().width() + 2 * padding, pillHeight};
}

void UIRoundedView::layoutSubviews()
{
    m_shown = applyColors();
    setGradient(m_shown, QPointF(0, 0), QPointF(0, 1));
    const int labelHeight = label_title->sizeHint().height();
    label_title->setGeometry(padding, (height() - labelHeight) / 2, std::max(0, width() - 2 * padding),
                             labelHeight);
}
