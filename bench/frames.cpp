// What the animated screens cost per second of real time, against a bare
// window shown for as long.
//
// Launches the game as the executable does (Launch::start: the loading
// screen, then the main menu with its street), lets the menu animate, taps
// Play and lets the office animate (with a staffed office: four people at
// their desks typing, their name badges bobbing, the chief executive
// nodding), then covers the office with another screen and finally
// minimises the window. Each phase is measured after a warm-up: the
// process's CPU time (getrusage, all threads), the frames the scene's view
// painted, the ticks of the animation clock and the voluntary context
// switches (every sleep and wake-up of any thread counts one).
//
//   bench_frames [seconds per phase] [phase...]   (QT_QPA_PLATFORM=offscreen unless set)
//
// It also prints how long the launch takes to paint the main menu against a
// bare window's first frame (with the bare phase). Each first frame is timed
// in a process of its own, until the frame that first shows the window (the
// bare QWidget's, or the one with the main menu in it) is finished, not
// merely begun: from the launch (the process started, as a player waits for
// it), and from the new QApplication (Qt's libraries loaded and the
// application made). The bare window is bench_bare_window, which links
// only Qt. The game runs as a relaunch: a saved game and the street's kept
// picture are already there from an untimed first run. A window with one
// line of text is timed too, for what Qt pays to start drawing text at all.
// Under callgrind (--collect-atstart=no), only the game's launch until the
// menu's frame is collected:
//
//   bench_frames --first-frame   (prints the milliseconds, see FirstFrame.h)
//
// Phases: bare, menu, office, covered, minimised (all by default; the
// later ones go through the earlier screens, unmeasured, to get there).
// With BRIMVALE_BENCH_DESKTOP set the game is shown as the executable shows
// it, scaled inside its desktop frame, rather than in its own phone-sized
// window.
#include "app/Launch.h"
#include "app/MainMenuController.h"
#include "core/OfficeType.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "core/Team.h"
#include "game/OfficeController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowFrame.h"
#include "platform/ui/scene/SceneView.h"

#include "FirstFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BRIMVALE_HAVE_CALLGRIND
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

struct Usage {
    double cpuSeconds = 0;
    long voluntarySwitches = 0;
};

Usage usageNow()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), u.ru_nvcsw};
}

// Runs the event loop for `seconds` of real time.
void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, at most `seconds`.
bool runUntil(const std::function<bool()>& done, double seconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < seconds * 1000)
        runFor(0.02);
    return done();
}

// Counts the paint events one widget receives.
class PaintCounter : public QObject {
public:
    void watch(QWidget* widget)
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
        m_widget = widget;
        if (widget)
            widget->installEventFilter(this);
    }
    long count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++count;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

// With BRIMVALE_BENCH_PAINTS set: which widgets paint, how often and how
// much, per phase (to find what makes a screen paint).
class PaintCensus : public QObject {
public:
    struct Entry {
        long count = 0;
        qint64 pixels = 0;
    };
    QHash<QString, Entry> entries;

    void report()
    {
        QList<QPair<QString, Entry>> sorted;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            sorted.append({it.key(), it.value()});
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.second.pixels > b.second.pixels; });
        for (const auto& [name, entry] : sorted)
            std::printf("    %-60s %6ld paints %10lld pixels\n", qPrintable(name), entry.count,
                        static_cast<long long>(entry.pixels));
        entries.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(watched);
            QString name = QString::fromLatin1(widget->metaObject()->className());
            if (!widget->objectName().isEmpty())
                name += QLatin1Char(' ') + widget->objectName();
            if (const QWidget* parent = widget->parentWidget())
                name += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
            Entry& entry = entries[name];
            ++entry.count;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                entry.pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

PaintCensus* g_census = nullptr;

bool insideMainMenu(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const MainMenuController*>(w))
            return true;
    }
    return false;
}

// The game in its own phone-sized window, or with BRIMVALE_BENCH_DESKTOP set
// scaled inside its desktop frame as the executable shows it.
Launch::Presentation presentation()
{
    return qEnvironmentVariableIsEmpty("BRIMVALE_BENCH_DESKTOP") ? Launch::Presentation::Phone
                                                                 : Launch::Presentation::Desktop;
}

// The game's first frame in this process, which has only just made its
// QApplication: launched as the executable does, until the main menu is on
// screen.
int firstFrameChild()
{
#ifdef BRIMVALE_HAVE_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    firstframe::FirstPaint first(insideMainMenu);
#ifdef BRIMVALE_HAVE_CALLGRIND
    first.setOnFinished([] { CALLGRIND_TOGGLE_COLLECT; });
#endif
    const auto delegate = Launch::start({}, presentation());
    if (delegate)
        first.wait(10);
    return first.report();
}

struct FirstFrame {
    double fromLaunch = -1; ///< ms from starting the process
    double fromApplication = -1; ///< ms from its new QApplication
};

// The medians of `runs` first frames, each in a new process started with
// `arguments`; negative when one failed.
FirstFrame firstFrame(const QString& program, const QStringList& arguments, int runs)
{
    std::vector<double> launches;
    std::vector<double> applications;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 startedAt = firstframe::monotonicNs();
        child.start(program, arguments);
        if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0)
            return {};
        const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
        if (fields.size() != 2)
            return {};
        applications.push_back(fields[0].toDouble());
        launches.push_back(double(fields[1].toLongLong() - startedAt) / 1e6);
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(launches), median(applications)};
}

struct Result {
    double cpuPercent = 0;
    double framesPerSecond = 0;
    double ticksPerSecond = 0;
    double switchesPerSecond = 0;
};

struct Phase {
    PaintCounter paints;
    long ticks = 0;
};

// With BRIMVALE_BENCH_FRAMES=N: the phase is instead stepped N frames on
// the manual clock as fast as it paints, for profiling (under callgrind
// only these frames are collected).
int g_manualFrames = 0;

void stepFrames(int frames)
{
    Animator::shared().setMode(Animator::Mode::Manual);
#ifdef BRIMVALE_HAVE_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    for (int i = 0; i < frames; ++i) {
        Animator::shared().advance(Animator::frameSeconds);
        QCoreApplication::processEvents();
    }
#ifdef BRIMVALE_HAVE_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
    Animator::shared().setMode(Animator::Mode::Realtime);
}

Result measure(Phase& phase, double seconds)
{
    if (g_manualFrames > 0) {
        phase.paints.count = 0;
        const Usage before = usageNow();
        stepFrames(g_manualFrames);
        const Usage after = usageNow();
        std::printf("%d frames: %.1f us of CPU each, %ld paints\n", g_manualFrames,
                    1e6 * (after.cpuSeconds - before.cpuSeconds) / g_manualFrames, phase.paints.count);
        return {};
    }
    phase.paints.count = 0;
    phase.ticks = 0;
    const Usage before = usageNow();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const Usage after = usageNow();
    if (g_census)
        g_census->report();
    Result r;
    r.cpuPercent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed;
    r.framesPerSecond = phase.paints.count / elapsed;
    r.ticksPerSecond = phase.ticks / elapsed;
    r.switchesPerSecond = (after.voluntarySwitches - before.voluntarySwitches) / elapsed;
    return r;
}

void print(const char* name, const Result& r, const Result& bare)
{
    const double excess = r.cpuPercent - bare.cpuPercent;
    std::printf("%-16s %8.2f %9.2f %9.1f %9.1f %11.1f\n", name, r.cpuPercent, excess, r.framesPerSecond,
                r.ticksPerSecond, r.switchesPerSecond);
}

SceneView* sceneViewOf(QWidget* screen)
{
    return screen ? screen->findChild<SceneView*>() : nullptr;
}

// An opaque screen with nothing animated, laid over the office.
class Cover : public Screen {
public:
    Cover()
    {
        auto* background = new View(this);
        background->setObjectName(QStringLiteral("cover"));
        background->setBackgroundColor(QColor(0x20, 0x24, 0x30));
        m_background = background;
    }

protected:
    void layoutSubviews() override { m_background->setGeometry(rect()); }

private:
    View* m_background;
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && qstrcmp(argv[1], "--first-frame") == 0) {
        QApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.info=false\nbrimvale.*.debug=false"));
        return firstFrameChild();
    }
    // A saved game and a picture cache of the bench's own.
    QTemporaryDir data;
    qputenv("BRIMVALE_DATA_DIR", data.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("BRIMVALE_CACHE_DIR"))
        qputenv("BRIMVALE_CACHE_DIR", data.filePath(QStringLiteral("cache")).toUtf8());
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.info=false\nbrimvale.*.debug=false"));
    const double seconds = argc > 1 ? std::max(1.0, QByteArray(argv[1]).toDouble()) : 5.0;
    QStringList phases;
    for (int i = 2; i < argc; ++i)
        phases << QString::fromLocal8Bit(argv[i]);
    const auto wanted = [&phases](const char* name) {
        return phases.isEmpty() || phases.contains(QLatin1String(name));
    };

    g_manualFrames = qEnvironmentVariableIntValue("BRIMVALE_BENCH_FRAMES");
    PaintCensus census;
    if (!qEnvironmentVariableIsEmpty("BRIMVALE_BENCH_PAINTS")) {
        g_census = &census;
        app.installEventFilter(&census);
    }
    std::printf("platform: %s; %.0f s per phase after a warm-up\n",
                qPrintable(QGuiApplication::platformName()), seconds);
    std::printf("%-16s %8s %9s %9s %9s %11s\n", "phase", "CPU %", "over bare", "frames/s", "ticks/s",
                "switches/s");

    Phase phase;
    QObject::connect(&Animator::shared(), &Animator::frame, &app, [&phase] { ++phase.ticks; });

    // The bare window: what Qt costs for a window that shows and does nothing.
    Result bare;
    if (wanted("bare")) {
        // The first frames, each in a process of its own, the game's with a
        // saved game and a picture cache of their own, made by a first run.
        constexpr int runs = 5;
        QTemporaryDir launches;
        qputenv("BRIMVALE_DATA_DIR", launches.filePath(QStringLiteral("data")).toUtf8());
        qputenv("BRIMVALE_CACHE_DIR", launches.filePath(QStringLiteral("cache")).toUtf8());
        const QString game = QCoreApplication::applicationFilePath();
        const QString bareWindow = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");
        const QStringList menu{QStringLiteral("--first-frame")};
        firstFrame(game, menu, 1);
        const FirstFrame bareFrame = firstFrame(bareWindow, {QStringLiteral("bare")}, runs);
        const FirstFrame textFrame = firstFrame(bareWindow, {QStringLiteral("text")}, runs);
        const FirstFrame menuFrame = firstFrame(game, menu, runs);
        qputenv("BRIMVALE_DATA_DIR", data.path().toUtf8());
        qputenv("BRIMVALE_CACHE_DIR", data.filePath(QStringLiteral("cache")).toUtf8());
        if (bareFrame.fromLaunch > 0 && textFrame.fromLaunch > 0 && menuFrame.fromLaunch > 0) {
            std::printf("first frame, from the launch: bare window %.1f ms, main menu %.1f ms (%.2f times); "
                        "a window with one label %.1f ms (%.2f times)\n",
                        bareFrame.fromLaunch, menuFrame.fromLaunch, menuFrame.fromLaunch / bareFrame.fromLaunch,
                        textFrame.fromLaunch, textFrame.fromLaunch / bareFrame.fromLaunch);
            std::printf("first frame, from a new QApplication: bare window %.1f ms, main menu %.1f ms "
                        "(%.2f times); a window with one label %.1f ms; medians of %d fresh processes\n",
                        bareFrame.fromApplication, menuFrame.fromApplication,
                        menuFrame.fromApplication / bareFrame.fromApplication, textFrame.fromApplication,
                        runs);
        } else
            std::fprintf(stderr, "a first frame could not be timed\n");

        QWidget window;
        window.resize(Window::defaultSize);
        window.show();
        runFor(1);
        phase.paints.watch(&window);
        bare = measure(phase, seconds);
        phase.paints.watch(nullptr);
        print("bare window", bare, bare);
    }

    // A staffed office: everyone at their desks with computers to type on.
    Launch::setApplicationNames();
    StorageManager& state = StorageManager::shared();
    state.setCompany(QStringLiteral("FilmFlix"));
    state.setOffice(OfficeType(OfficeType::small).rawValue());
    state.setDeveloper(QStringLiteral("jackpage"));
    state.setDesigner(QStringLiteral("sallyellison"));
    state.setMarketer(QStringLiteral("jeffbreen"));
    state.setSystemAdmin(QStringLiteral("gregrandolph"));
    state.setComputer(QStringLiteral("medium"));

    firstframe::FirstPaint menuPainted(insideMainMenu);
    const auto delegate = Launch::start({}, presentation());
    if (!delegate) {
        std::fprintf(stderr, "the game did not launch\n");
        return 1;
    }
    Window* window = delegate->window();
    auto navigation = [window] { return qobject_cast<NavigationController*>(window->rootScreen()); };
    if (!runUntil([&] { return navigation() && qobject_cast<MainMenuController*>(navigation()->top()); },
                  10)) {
        std::fprintf(stderr, "the main menu did not come up\n");
        return 1;
    }
    auto* menu = qobject_cast<MainMenuController*>(navigation()->top());
    runUntil([&menuPainted] { return menuPainted.milliseconds() >= 0; }, 10);
    runFor(1);
    phase.paints.watch(sceneViewOf(menu) ? sceneViewOf(menu)->viewport() : nullptr);
    if (wanted("menu"))
        print("main menu", measure(phase, seconds), bare);
    if (!wanted("office") && !wanted("covered") && !wanted("minimised"))
        return 0;

    menu->didTap(MenuButtonType::play);
    if (!runUntil([&] { return qobject_cast<OfficeController*>(navigation()->top()); }, 10)) {
        std::fprintf(stderr, "Play did not open the office\n");
        return 1;
    }
    auto* office = qobject_cast<OfficeController*>(navigation()->top());
    // The slide, the passage's typewriter and the logo's puff of smoke end.
    runFor(4);
    phase.paints.watch(office->findChild<SceneView*>(QStringLiteral("view_scene"))->viewport());
    if (wanted("office"))
        print("office", measure(phase, seconds), bare);

    if (wanted("covered")) {
        office->present(new Cover, false);
        runFor(1);
        print("office covered", measure(phase, seconds), bare);
        office->dismiss(false);
        runFor(1);
        print("office again", measure(phase, seconds), bare);
    }
    if (wanted("minimised")) {
        QWidget* shown = presentation() == Launch::Presentation::Desktop
                             ? static_cast<QWidget*>(delegate->showOnDesktop())
                             : window;
        shown->showMinimized();
        runFor(1);
        print("minimised", measure(phase, seconds), bare);
        shown->showNormal();
        runFor(1);
        print("restored", measure(phase, seconds), bare);
    }
    return 0;
}
