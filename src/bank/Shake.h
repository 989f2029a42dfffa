#pragma once

class QWidget;

/// The short sideways shake of a control that cannot do what was asked (a
/// card the player cannot pay for): -20, 20, -20, 20, -10, 10, -5, 5 and 0
/// points, evenly over 0.6 s, linearly between them. The widget rests where
/// it was; a shake during another starts over.
namespace Shake {

void shake(QWidget* widget);

inline constexpr double seconds = 0.6;

/// The sideways offset `t` seconds into a shake.
double offsetAt(double t);

} // namespace Shake
