/*
 * Drives widgets headless. The clock functions step the shared Animator and then deliver the
 * events its step posted. The input functions send mouse events through the widget's QWindow so
 * that Qt's own hit-testing picks the target, and they take points in window coordinates such as
 * `centreOf` returns.
 */
#include "UiTestSupport.h"

#include "platform/ui/Animator.h"

#include <QDir>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace UiTest {

void useManualClock()
{
    Animator::shared().setMode(Animator::Mode::Manual);
}

void advance(double seconds)
{
    Animator::shared().advance(seconds);
    // Events are processed after the clock moves so that whatever the animations posted has been
    // delivered before the test looks.
    QCoreApplication::processEvents();
}

void settle()
{
    Animator::shared().settle();
    QCoreApplication::processEvents();
}

void tapAt(QWidget* window, const QPoint& point)
{
    QWindow* handle = window->windowHandle();
    // Sending to the QWindow rather than to a widget is what makes Qt choose the widget under the
    // point.
    QTest::mousePress(handle, Qt::LeftButton, {}, point);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, point);
    QCoreApplication::processEvents();
}

void dragFrom(QWidget* window, const QPoint& from, const QPoint& to, int steps)
{
    QWindow* handle = window->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i) {
        // With from (0,0), to (80,0) and 8 steps, the moves land at x = 10, 20, …, 80, so the last
        // step reaches `to` exactly.
        const QPoint p = from + (to - from) * i / steps;
        QTest::mouseMove(handle, p); // carries the held button along
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
}

bool turnWheel(QWidget* widget, const QPointF& at, const QPoint& angle)
{
    // Only the angle delta is set, with an empty pixel delta; acceptance is read after the
    // synchronous send.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
    return wheel.isAccepted();
}

QPoint centreOf(const QWidget* widget)
{
    // The point is in the window's coordinates, as `tapAt` and `dragFrom` expect.
    return widget->mapTo(widget->window(), widget->rect().center());
}

QString saveScreenshot(QWidget* widget, const QString& name)
{
    // The folder is relative to the current working directory.
    const QString dir = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    return path;
}

} // namespace UiTest
