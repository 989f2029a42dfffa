#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

/// Gesture recognisers in the phone's manner. Each watches its widget and
/// everything inside it (a recogniser on a screen sees drags that start on
/// any of its children) without taking the events away from them.
namespace Gestures {

enum class Direction { Up, Down, Left, Right };

/// Calls `action` once per drag that travels far enough in `direction`.
QObject* onSwipe(QWidget* widget, Direction direction, std::function<void()> action);

enum class State { Began, Changed, Ended };
/// Reports a drag that starts on the widget: its translation (y grows
/// downwards) as it begins (after a few points), changes and ends.
QObject* onPan(QWidget* widget, std::function<void(State, QPointF translation)> action);

/// Calls `action` for a tap (press and release without moving away) that
/// lands on the widget or a child that does not take taps itself.
QObject* onTap(QWidget* widget, std::function<void()> action);

/// How far a drag travels before it counts as a pan, and a swipe.
inline constexpr qreal panThreshold = 8;
inline constexpr qreal swipeDistance = 50;

} // namespace Gestures
