#pragma once

#include "core/Link.h"
#include "story/TextHeight.h"

#include <QWidget>

class Label;
class View;

/// A plain answer: a rounded caption box that shrinks a little while pressed.
///
/// Children, by object name: "view_background", the box, and "label", its caption.
class AnswerCell : public QWidget {
    Q_OBJECT
public:
    explicit AnswerCell(QWidget* parent = nullptr);

    void configure(const Link& link);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    /// The row's height for a caption at a row width, with `measure` laying
    /// the caption out.
    static int heightFor(TextHeight& measure, const QString& caption, int width);
    /// The font captions are laid out in.
    static QFont captionFont();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHighlight();

    View* m_background;
    Label* m_label;
    mutable TextHeight m_height;
    bool m_highlighted = false;
};
