#pragma once

#include "PaintCache.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLabel>

/// A text label as the designs describe them: a font, a colour, a number of
/// lines (0 for as many as needed) and an alignment. Labels never take taps.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    Label(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    QColor textColor() const { return m_color; }
    /// 1 keeps the text on one line; 0 wraps it over as many lines as needed.
    void setNumberOfLines(int lines);
    int numberOfLines() const { return m_lines; }

    /// The height the text needs at a width (wrapped labels).
    int heightFor(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    /// Everything the drawn text depends on; the picture of the text is
    /// kept until one of them changes.
    struct Look {
        QString text;
        QFont font;
        QBrush brush;
        int flags = 0;
        QRect rect;
        bool enabled = true;
        friend bool operator==(const Look&, const Look&) = default;
    };
    bool isPlain() const;

    QColor m_color = Qt::white;
    int m_lines = 1;
    Look m_drawn;
    PaintCache m_cache;
};
