#pragma once

#include <QWidget>

class Label;

/// The passage panel's first row: the passage text, typed out.
class TextCell : public QWidget {
    Q_OBJECT
public:
    explicit TextCell(QWidget* parent = nullptr);

    Label* label_text;

    static constexpr int inset = 20;
    /// The row's height for a text at a label width: the text laid out in
    /// Manrope Bold 17, plus 40.
    static int heightFor(const QString& text, int labelWidth);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
