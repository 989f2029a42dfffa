#pragma once

#include "core/Link.h"

#include <QWidget>

class Label;
class View;

/// A plain answer: a rounded caption box that shrinks a little while pressed.
class AnswerCell : public QWidget {
    Q_OBJECT
public:
    explicit AnswerCell(QWidget* parent = nullptr);

    View* view_background;
    Label* label;

    void configure(const Link& link);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    /// The row's height for a caption at a row width.
    static int heightFor(const QString& caption, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHighlight();
    bool m_highlighted = false;
};
