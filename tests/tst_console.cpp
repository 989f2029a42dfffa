// What the game prints on a player's console: warnings and errors only,
// unless asked for more (--verbose or QT_LOGGING_RULES); and a launch with
// nothing configured has nothing to warn about.

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "platform/AppConfig.h"
#include "platform/Log.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>

namespace {

// Collected lines live in a global because a QtMessageHandler is a plain function pointer and
// cannot capture state. Each test clears it before installing the handler.
QStringList g_lines;

void collect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // The message type is dropped, so a line at any level counts. A message with no category is
    // recorded under "default", giving lines such as "default: text".
    g_lines << QString::fromLatin1(context.category ? context.category : "default") + QStringLiteral(": ") + text;
}

} // namespace

class TestConsole : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void quietKeepsWarnings_data();
    void quietKeepsWarnings();
    void launchWithNothingConfiguredPrintsNothing();

private:
    std::unique_ptr<TempDataDir> m_data;
};

void TestConsole::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    UiTest::useManualClock();
    Fonts::registerBundled();
}

void TestConsole::cleanup()
{
    // Each test ends with the console back in verbose mode, whatever the test set, so no test
    // inherits a quiet console from another.
    Log::setConsoleVerbose(true);
}

void TestConsole::quietKeepsWarnings_data()
{
    QTest::addColumn<bool>("verbose");
    QTest::newRow("quiet") << false;
    QTest::newRow("verbose") << true;
}

void TestConsole::quietKeepsWarnings()
{
    QFETCH(bool, verbose);
    Log::setConsoleVerbose(verbose);
    // Every listed category is held to the same rules. A category left out of this list goes
    // unchecked.
    for (const QLoggingCategory* category : {&lcApp(), &lcStory(), &lcStore(), &lcStrings(), &lcAnalytics(),
                                             &lcNetwork(), &lcScene(), &lcUi(), &lcGame(), &lcHiring(), &lcShop(),
                                             &lcBank(), &lcServices()}) {
        const QString name = QString::fromLatin1(category->categoryName());
        QVERIFY2(category->isWarningEnabled() && category->isCriticalEnabled(), qPrintable(name));
        QVERIFY2(category->isInfoEnabled() == verbose, qPrintable(name));
        // Debug is checked only in the quiet row. The verbose row may leave debug either way.
        if (!verbose)
            QVERIFY2(!category->isDebugEnabled(), qPrintable(name));
    }
}

void TestConsole::launchWithNothingConfiguredPrintsNothing()
{
    Log::setConsoleVerbose(false);
    AppConfig::setShared(AppConfig());
    g_lines.clear();
    // The previous handler is kept so that it can be put back once the launch is done.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    {
        // Every launch step for real, up to the main menu.
        AppDelegate delegate;
        const bool launched = delegate.didFinishLaunching();
        QCoreApplication::processEvents();
        bool atMenu = false;
        // The launch gets at most 200 steps of 0.1 s, which is twenty seconds on the manual clock,
        // to reach the main menu.
        for (int i = 0; i < 200 && !atMenu; ++i) {
            UiTest::advance(0.1);
            QCoreApplication::processEvents();
            // Until the root screen is a navigation controller, nav is null and the loop goes on.
            auto* nav = qobject_cast<NavigationController*>(delegate.window()->rootScreen());
            atMenu = nav && qobject_cast<MainMenuController*>(nav->top());
        }
        // The handler is restored before the checks because a failing QVERIFY returns from the
        // function, which would otherwise leave collect installed.
        qInstallMessageHandler(previous);
        QVERIFY(launched);
        QVERIFY(atMenu);
    }
    qInstallMessageHandler(previous);
    // On failure the message lists every line the launch printed, one per line.
    QVERIFY2(g_lines.isEmpty(), qPrintable(g_lines.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
