#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QtTest>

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
/// A mouse wheel turned by `angle` (eighths of a degree; a notch down is
/// (0, -120)) at a point of `widget`, delivered to it alone: a real wheel
/// over a list's row ends up at the list's viewport, which is where to turn
/// it. Returns whether the widget took it.
bool turnWheel(QWidget* widget, const QPointF& at, const QPoint& angle);
/// The centre of `widget` in its window's coordinates.
QPoint centreOf(const QWidget* widget);

/// Renders a widget to a PNG in the build folder's "screenshots" directory
/// and returns the path.
QString saveScreenshot(QWidget* widget, const QString& name);

/// The child of `parent` (at any depth) with that object name and type.
/// When there is none the test fails, saying which; the caller still gets
/// nullptr, so a lookup that goes on to use the child checks it with
/// QVERIFY first.
template <class T> T* child(const QObject* parent, const char* name)
{
    T* found = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!found) {
        const QString where = parent ? QString::fromLatin1(parent->metaObject()->className()) +
                                           QLatin1Char(' ') + parent->objectName()
                                     : QStringLiteral("nothing");
        QTest::qFail(qPrintable(QStringLiteral("no %1 named \"%2\" in %3")
                                    .arg(QString::fromLatin1(T::staticMetaObject.className()),
                                         QString::fromLatin1(name), where)),
                     __FILE__, __LINE__);
    }
    return found;
}

} // namespace UiTest
