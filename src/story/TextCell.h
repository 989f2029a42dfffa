#pragma once

#include "story/TextHeight.h"

#include <QWidget>

class Label;

/// The passage panel's first row: the passage text, typed out.
///
/// Child, by object name: "label_text", the text as far as it is typed.
class TextCell : public QWidget {
    Q_OBJECT
public:
    explicit TextCell(QWidget* parent = nullptr);

    static constexpr int inset = 20;
    /// The row's height for a text at a label width: the text laid out in
    /// Manrope Bold 17, plus 40. Each text is laid out once per width.
    int heightFor(const QString& text, int labelWidth) const;
    /// How many times heightFor() really laid a text out (for tests).
    int measurements() const { return m_height.measurements(); }

    /// Types `text` from the start; didFinishTyping() follows its last character.
    void typeText(const QString& text);
    /// Ends any typing and empties the row.
    void clearText();
    void setTextAlpha(qreal alpha);
    /// Fades the text out; didFadeTextOut() follows (also when the fade is cut short).
    void fadeTextOut(double seconds);

Q_SIGNALS:
    void didFinishTyping();
    void didFadeTextOut();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* m_label;
    mutable TextHeight m_height;
};
