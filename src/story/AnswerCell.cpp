/*
 * Draws one caption answer: a bordered rounded box inset in the cell, holding a caption label
 * inset in the box. heightFor() is static and uses the same insets as resizeEvent(), so the
 * answers list can size a row from a caption alone, without building a cell. Pressing scales the
 * box down and releasing scales it back.
 */
#include "story/AnswerCell.h"

#include "core/Answers.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

#include <QFontMetrics>

namespace {
// The outer insets separate the cell from the box; the inner insets separate the box from the
// label.
constexpr int outerTop = 4, outerSide = 20, innerTop = 14, innerSide = 16;
}

AnswerCell::AnswerCell(QWidget* parent)
    : QWidget(parent), m_background(new View(this)),
      m_label(new Label(QString(), captionFont(), Qt::white, m_background)), m_height(captionFont())
{
    m_background->setObjectName(QStringLiteral("view_background"));
    m_label->setObjectName(QStringLiteral("label"));
    m_background->setBackgroundColor(Color::hex(0x24283E));
    m_background->setBorder(1, Color::hex(0x5B367A));
    m_background->setCornerRadius(12);
    // The box takes no input, so presses reach the cell and the table that holds it.
    ui::setUserInteractionEnabled(m_background, false);
    m_label->setNumberOfLines(0);
}

QFont AnswerCell::captionFont()
{
    return Fonts::bold(16);
}

void AnswerCell::configure(const Link& link)
{
    m_label->setText(Answers::caption(link));
    // The caption changes the row's height, so the layout must ask heightForWidth() again.
    updateGeometry();
}

int AnswerCell::heightFor(TextHeight& measure, const QString& caption, int width)
{
    // E.g. a row 400 wide leaves a label 400−40−32=328 wide; very narrow rows are clamped to a
    // width of 1.
    const int labelWidth = std::max(1, width - 2 * outerSide - 2 * innerSide);
    const int text = measure.of(caption, labelWidth);
    // Even an empty caption gets one line of height; e.g. text 40 tall gives 40+28+8=76.
    return std::max(text, QFontMetrics(captionFont()).height()) + 2 * innerTop + 2 * outerTop;
}

int AnswerCell::heightForWidth(int width) const
{
    // m_height is mutable so that this const override can lay text out with it.
    return heightFor(m_height, m_label->text(), width);
}

void AnswerCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(outerSide, outerTop, width() - 2 * outerSide, height() - 2 * outerTop);
    m_label->setGeometry(innerSide, innerTop, m_background->width() - 2 * innerSide,
                         m_background->height() - 2 * innerTop);
}

void AnswerCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateHighlight();
}

void AnswerCell::updateHighlight()
{
    // The box shrinks to 90% over 0.3 s while highlighted and returns to full size when released.
    ui::animateTransform(m_background, m_highlighted ? QTransform::fromScale(0.9, 0.9) : QTransform(), 0.3);
}
