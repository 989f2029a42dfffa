/*
 * A badge rounded on its top corners whose width follows its label, with 24 on each side, at a
 * fixed height of 50.
 */
#include "story/UITagView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

UITagView::UITagView(QWidget* parent)
    : View(parent), m_label(new Label(QStringLiteral("..."), Fonts::bold(20), Qt::white, this))
{
    m_label->setObjectName(QStringLiteral("label"));
    setBackgroundColor(Color::hex(0x1D1F3A));
    setCornerRadius(20);
    setMaskedCorners(TopLeft | TopRight);
}

void UITagView::setText(const QString& text)
{
    m_label->setText(text);
    // updateGeometry tells layouts that the size hint changed with the new text.
    updateGeometry();
}

QSize UITagView::sizeHint() const
{
    return QSize(m_label->sizeHint().width() + 48, 50);
}

void UITagView::layoutSubviews()
{
    m_label->setGeometry(24, 8, width() - 48, m_label->sizeHint().height());
}
