#pragma once

#include "platform/ui/View.h"

class Label;

/// The author tag on the passage panel's top edge: the mentor's name for the
/// mentor's passages, "..." otherwise. Rounded on its top corners only.
///
/// Child, by object name: "label".
class UITagView : public View {
    Q_OBJECT
public:
    explicit UITagView(QWidget* parent = nullptr);

    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    Label* m_label;
};
