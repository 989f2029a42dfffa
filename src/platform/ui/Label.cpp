#include "Label.h"

#include <QMovie>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QStyle>
#include <QStyleOption>

Label::Label(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextFormat(Qt::PlainText);
    // Inside a button a label would otherwise take the button-text colour.
    setForegroundRole(QPalette::WindowText);
    setTextColor(m_color);
}

Label::Label(const QString& text, const QFont& font, const QColor& color, QWidget* parent) : Label(parent)
{
    setFont(font);
    setTextColor(color);
    setText(text);
}

void Label::setTextColor(const QColor& color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void Label::setNumberOfLines(int lines)
{
    m_lines = lines;
    setWordWrap(lines != 1);
}

int Label::heightFor(int width) const
{
    if (!wordWrap())
        return sizeHint().height();
    return heightForWidth(width);
}

bool Label::isPlain() const
{
    // What QLabel draws with a single call of the style's drawItemText():
    // plain text with no frame, margin, indent, selection or shortcut.
    return textFormat() == Qt::PlainText && pixmap().isNull() && picture().isNull() && !movie() &&
           frameShape() == QFrame::NoFrame && margin() == 0 && indent() <= 0 && !buddy() &&
           !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable)) &&
           styleSheet().isEmpty();
}

void Label::paintEvent(QPaintEvent* event)
{
    if (!isPlain()) {
        QLabel::paintEvent(event);
        return;
    }
    // Laid out and drawn once as QLabel draws it, then copied: a label over
    // an animated scene is drawn again on every frame.
    const QString shown = text();
    const Qt::LayoutDirection direction = shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    int align = int(alignment());
    if (wordWrap())
        align |= Qt::TextWordWrap;
    Look look;
    look.text = shown;
    look.font = font();
    look.brush = palette().brush(foregroundRole());
    look.flags = int(QStyle::visualAlignment(direction, Qt::Alignment(align))) |
                 (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    look.rect = contentsRect();
    look.enabled = isEnabled();
    QPainter painter(this);
    if (!m_cache.isValid(this, painter) || !(look == m_drawn)) {
        m_drawn = look;
        m_cache.begin(this, painter);
        m_cache.addLayer(this, [this](QPainter& p) {
            QStyleOption option;
            option.initFrom(this);
            style()->drawItemText(&p, m_drawn.rect, m_drawn.flags, option.palette, m_drawn.enabled, m_drawn.text,
                                  foregroundRole());
        });
    }
    m_cache.paint(painter, event->region());
}
