/*
 * A row that types a passage into a wrapping white label, reports when typing or fading ends, and
 * gives the height a text needs from a cached measurement.
 */
#include "story/TextCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Typewriter.h"
#include "platform/ui/Views.h"

TextCell::TextCell(QWidget* parent)
    : QWidget(parent), m_label(new Label(QString(), Fonts::bold(17), Qt::white, this)),
      m_height(Fonts::bold(17), Qt::TextWordWrap | Qt::AlignLeft)
{
    m_label->setObjectName(QStringLiteral("label_text"));
    m_label->setNumberOfLines(0);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int TextCell::heightFor(const QString& text, int labelWidth) const
{
    // One inset above and one below the text: text measuring 60 gives a 100 tall row.
    return m_height.of(text, labelWidth) + 2 * inset;
}

void TextCell::typeText(const QString& text)
{
    // The typing belongs to the label: it ends with this row.
    Typewriter::type(m_label, text, [this] { Q_EMIT didFinishTyping(); });
}

void TextCell::clearText()
{
    // Stopping first keeps an unfinished typing from writing into the emptied label.
    Typewriter::stop(m_label);
    m_label->setText(QString());
}

void TextCell::setTextAlpha(qreal alpha)
{
    ui::setAlpha(m_label, alpha);
}

void TextCell::fadeTextOut(double seconds)
{
    // The fade belongs to the label: a row that goes first reports nothing.
    ui::animateAlpha(m_label, 0, seconds, [this](bool) { Q_EMIT didFadeTextOut(); });
}

void TextCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The label starts one inset down and reaches the row's bottom edge; a row under 20 tall gives
    // it zero height rather than a negative one.
    m_label->setGeometry(inset, inset, width() - 2 * inset, std::max(0, height() - inset));
}
