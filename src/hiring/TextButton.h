#pragma once

#include "platform/ui/Button.h"

#include <QColor>
#include <QFont>

/// A button that is only its title, like the phone's plain text buttons
/// ("Other options", "Dismiss"). The title fades while it is pressed.
class TextButton : public Button {
    Q_OBJECT
public:
    TextButton(const QString& title, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QString title() const { return text(); }
    QColor titleColor() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void updateHighlight() override { update(); }

private:
    QColor m_color;
};
