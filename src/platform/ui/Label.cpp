#include "Label.h"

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
