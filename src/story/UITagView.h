#pragma once

#include "platform/ui/View.h"

class Label;

/// The author tag on the passage panel's top edge: the mentor's name for the
/// mentor's passages, "..." otherwise. Rounded on its top corners only.
class UITagView : public View {
    Q_OBJECT
public:
    explicit UITagView(QWidget* parent = nullptr);

    Label* label;

    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;
};
