#pragma once

#include "Animator.h"
#include "ViewEffect.h"

#include <QRect>
#include <QTransform>
#include <QWidget>

/// Phone-style view properties and animations for any widget.
namespace ui {

qreal alpha(const QWidget* widget);
/// Fades the widget with its children. At (almost) 0 it stops taking taps,
/// which then reach what lies beneath it.
void setAlpha(QWidget* widget, qreal alpha);

/// A visual transform about the widget's centre; taps keep using the
/// untransformed geometry.
QTransform transform(const QWidget* widget);
void setTransform(QWidget* widget, const QTransform& transform);

/// A widget that takes no taps lets them through to what lies beneath it,
/// children included.
bool userInteractionEnabled(const QWidget* widget);
void setUserInteractionEnabled(QWidget* widget, bool enabled);

/// A soft shadow described as design tools do: colour, opacity, x, y, blur
/// and spread (0 follows the widget's own shape).
void applySketchShadow(QWidget* widget, const QColor& color, qreal alpha, qreal x, qreal y, qreal blur,
                       qreal spread);

/// Animations keyed by widget and property: a new animation of the same
/// property supersedes the running one (whose completion gets false).
Animator::Id animateAlpha(QWidget* widget, qreal to, double seconds, Animator::Completion done = {},
                          Curve curve = Curve::EaseInOut, double delay = 0);
Animator::Id animateTransform(QWidget* widget, const QTransform& to, double seconds,
                              Animator::Completion done = {}, Curve curve = Curve::EaseInOut, double delay = 0);
Animator::Id animateGeometry(QWidget* widget, const QRect& to, double seconds, Animator::Completion done = {},
                             Curve curve = Curve::EaseInOut, double delay = 0);
/// Any other value: `set` receives the interpolated value on every frame.
Animator::Id animateValue(QObject* owner, const QString& key, qreal from, qreal to, double seconds,
                          std::function<void(qreal)> set, Animator::Completion done = {},
                          Curve curve = Curve::EaseInOut, double delay = 0);

/// Taps that land on `widget` itself (not on one of its children) go to
/// whatever lies beneath `root` (by default the widget itself), as if
/// `root` and everything in it were not there. Drags that start there
/// follow them. Used by overlays that must not block the screen behind.
void passTouchesThrough(QWidget* widget, QWidget* root = nullptr);

} // namespace ui
