#include "story/TextCell.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <QFontMetrics>

TextCell::TextCell(QWidget* parent) : QWidget(parent), label_text(new Label(QString(), Fonts::bold(17), Qt::white, this))
{
    label_text->setNumberOfLines(0);
    label_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int TextCell::heightFor(const QString& text, int labelWidth)
{
    const QFontMetrics metrics(Fonts::bold(17));
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, std::max(1, labelWidth), 1 << 24), Qt::TextWordWrap | Qt::AlignLeft, text);
    return (text.isEmpty() ? 0 : bounds.height()) + 2 * inset;
}

void TextCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    label_text->setGeometry(inset, inset, width() - 2 * inset, std::max(0, height() - inset));
}
