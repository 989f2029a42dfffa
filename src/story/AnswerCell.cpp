#include "story/AnswerCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "core/Answers.h"

#include <QFontMetrics>

namespace {
constexpr int outerTop = 4, outerSide = 20, innerTop = 14, innerSide = 16;
}

AnswerCell::AnswerCell(QWidget* parent)
    : QWidget(parent), view_background(new View(this)),
      label(new Label(QString(), Fonts::bold(16), Qt::white, view_background))
{
    view_background->setBackgroundColor(Color::hex(0x24283E));
    view_background->setBorder(1, Color::hex(0x5B367A));
    view_background->setCornerRadius(12);
    ui::setUserInteractionEnabled(view_background, false);
    label->setNumberOfLines(0);
}

void AnswerCell::configure(const Link& link)
{
    label->setText(Answers::caption(link));
    updateGeometry();
}

int AnswerCell::heightFor(const QString& caption, int width)
{
    const int labelWidth = std::max(1, width - 2 * outerSide - 2 * innerSide);
    const QFontMetrics metrics(Fonts::bold(16));
    const int text = metrics.boundingRect(QRect(0, 0, labelWidth, 1 << 24), Qt::TextWordWrap, caption).height();
    return std::max(text, metrics.height()) + 2 * innerTop + 2 * outerTop;
}

int AnswerCell::heightForWidth(int width) const
{
    return heightFor(label->text(), width);
}

void AnswerCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    view_background->setGeometry(outerSide, outerTop, width() - 2 * outerSide, height() - 2 * outerTop);
    label->setGeometry(innerSide, innerTop, view_background->width() - 2 * innerSide,
                       view_background->height() - 2 * innerTop);
}

void AnswerCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateHighlight();
}

void AnswerCell::updateHighlight()
{
    ui::animateTransform(view_background, m_highlighted ? QTransform::fromScale(0.9, 0.9) : QTransform(), 0.3);
}
