#pragma once

#include <QPoint>
#include <QString>

class QWidget;

/// Driving screens as a player would, headless.
namespace UiTest {

/// Puts the animation clock in manual mode (call in initTestCase).
void useManualClock();
/// Moves the manual clock forward.
void advance(double seconds);
/// Runs every pending animation and delay to its end (repeating ones aside).
void settle();

/// A tap at a point of a shown top-level window, delivered through the
/// window so that Qt picks the widget under the point as a real click would.
void tapAt(QWidget* window, const QPoint& point);
/// Press at `from`, move in steps to `to`, release there.
void dragFrom(QWidget* window, const QPoint& from, const QPoint& to, int steps = 8);
/// The centre of `widget` in its window's coordinates.
QPoint centreOf(const QWidget* widget);

/// Renders a widget to a PNG in the build folder's "screenshots" directory
/// and returns the path.
QString saveScreenshot(QWidget* widget, const QString& name);

} // namespace UiTest
