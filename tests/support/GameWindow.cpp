/*
 * Sets up the game inside a real window for UI tests. The constructor fixes the clock, fonts,
 * locale, story levels and string table once. open() clears the saved data and calls reopen(),
 * which builds a fresh Game, TopUpNavigator, Window and navigation root. close() tears these down,
 * with widgets going before the game. tap() checks that the target is shown and not covered before
 * tapping its centre.
 */
#include "GameWindow.h"

#include "UiTestSupport.h"

#include "bank/TopUpNavigator.h"
#include "core/Game.h"
#include "core/StorageManager.h"
#include "core/StoryReader.h"
#include "platform/Strings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QtTest>

GameWindow::GameWindow(const char* story, const QHash<QString, QString>& strings)
{
    UiTest::useManualClock();
    Fonts::registerBundled();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The story's JSON array becomes the shared StorageManager's levels; the destructor clears
    // them again.
    StorageManager::shared().levels() =
        StoryReader::levelsFromPassages(QJsonDocument::fromJson(QByteArray(story)).array());
    // An empty table means the bundled strings are used.
    if (strings.isEmpty())
        Strings::useBundledTable();
    else
        Strings::setTable(strings);
}

GameWindow::~GameWindow()
{
    close();
    StorageManager::shared().levels().clear();
}

void GameWindow::open()
{
    // Closing first means no game still has the store open while it is cleared.
    close();
    m_data.clearStore();
    reopen();
}

void GameWindow::reopen()
{
    close();
    m_game = std::make_unique<Game>();
    m_navigator = std::make_unique<TopUpNavigator>(*m_game);
    m_window = std::make_unique<Window>();
    m_nav = new NavigationController(new Screen);
    m_window->setRootScreen(m_nav);
    m_window->show();
    // On failure, QVERIFY records it and returns from reopen(), leaving the window as it is.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void GameWindow::close(bool settleClock)
{
    // m_nav is a plain pointer, so it is nulled before the window that holds it goes.
    m_nav = nullptr;
    m_window.reset();
    // Deletes objects scheduled with deleteLater before the clock settles and the navigator and
    // game are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (settleClock)
        Animator::shared().settle(5);
    m_navigator.reset();
    m_game.reset();
}

void GameWindow::push(Screen* screen)
{
    QVERIFY(m_nav);
    m_nav->push(screen, false);
    UiTest::settle();
}

Screen* GameWindow::top() const
{
    return m_window ? m_window->topMostScreen() : nullptr;
}

void GameWindow::tap(QWidget* target) const
{
    QVERIFY2(target, "nothing to tap");
    QVERIFY2(target->isVisible(), qPrintable(target->objectName() + QStringLiteral(" is not shown")));
    const QPoint point = UiTest::centreOf(target);
    // The widget actually under the centre point decides whether the tap would reach the target.
    QWidget* hit = m_window->childAt(point);
    // Fails when another widget covers the target's centre, naming both widgets.
    QVERIFY2(hit == target || target->isAncestorOf(hit),
             qPrintable(QStringLiteral("%1 lies over %2").arg(hit ? hit->objectName() : QStringLiteral("nothing"),
                                                              target->objectName())));
    UiTest::tapAt(m_window.get(), point);
}
