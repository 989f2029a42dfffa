/*
 * The base button takes no keyboard focus, shows a pointing cursor and reruns updateHighlight() on
 * each press and release; it paints nothing itself.
 */
#include "Button.h"

#include "Views.h"

Button::Button(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::pressed, this, [this] { updateHighlight(); });
    connect(this, &QAbstractButton::released, this, [this] { updateHighlight(); });
}

void Button::makeDecorative(QWidget* child)
{
    ui::setUserInteractionEnabled(child, false);
}

void Button::paintEvent(QPaintEvent*) {}
