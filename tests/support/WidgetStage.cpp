/*
 * Builds the widget-test stage: the constructor sets the locale, fonts and manual clock once.
 * `open` replaces any previous window with a shown one holding a blank root screen, and `close`
 * destroys it and finishes pending deletions and animations.
 */
#include "WidgetStage.h"

#include "UiTestSupport.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtTest>

WidgetStage::WidgetStage()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Fonts::registerBundled();
    UiTest::useManualClock();
}

WidgetStage::~WidgetStage()
{
    close();
}

void WidgetStage::open()
{
    // Closing first lets `open` be called again without leaving the old window behind.
    close();
    m_window = std::make_unique<Window>();
    m_screen = new Screen;
    m_window->setRootScreen(m_screen);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void WidgetStage::close()
{
    m_window.reset();
    m_screen = nullptr;
    // Deferred deletions are delivered before settling so that objects queued with deleteLater are
    // gone first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UiTest::settle();
}
