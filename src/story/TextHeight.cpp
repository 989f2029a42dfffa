/*
 * Measures a text's wrapped height and caches it per width, but only for the most recent text: a
 * different text drops every cached height.
 */
#include "story/TextHeight.h"

#include <QFontMetrics>

#include <algorithm>

TextHeight::TextHeight(const QFont& font, int flags) : m_font(font), m_flags(flags) {}

int TextHeight::of(const QString& text, int width)
{
    if (text.isEmpty())
        return 0;
    width = std::max(1, width);
    if (text != m_text) {
        m_text = text;
        m_heightAtWidth.clear();
    }
    if (const auto known = m_heightAtWidth.constFind(width); known != m_heightAtWidth.constEnd())
        return *known;
    ++m_measurements;
    // A 1 << 24 tall box leaves only the width to wrap the text.
    const int height = QFontMetrics(m_font).boundingRect(QRect(0, 0, width, 1 << 24), m_flags, text).height();
    m_heightAtWidth.insert(width, height);
    return height;
}
