#pragma once

#include <QFont>
#include <QHash>
#include <QString>

/// The height of a wrapped text in one font at a width, measured once per
/// text and width. The story panel lays its rows out again on every frame
/// of its animations while the texts in it stay the same, and laying a long
/// passage out is the costly part of a frame.
class TextHeight {
public:
    /// `flags`: the Qt::TextFlag and Qt::AlignmentFlag the text is laid out with.
    explicit TextHeight(const QFont& font, int flags = Qt::TextWordWrap);

    /// The height `text` needs at `width` (taken as at least 1); 0 for no text.
    int of(const QString& text, int width);
    /// How many times a text was really laid out; what tests count.
    int measurements() const { return m_measurements; }

private:
    QFont m_font;
    int m_flags;
    QString m_text;
    QHash<int, int> m_heightAtWidth; // for m_text
    int m_measurements = 0;
};
