// What the animated screens cost per second of real time, against a bare
// window shown for as long.
//
// Launches the game as the executable does (Launch::start: the loading
// screen, then the main menu with its street, inside the desktop frame that
// keeps it centred and scaled to fit), lets the menu animate, taps Play and
// lets the office animate (with a staffed office: four people at their
// desks typing, their name badges bobbing, the chief executive nodding),
// then covers the office with another screen and finally minimises the
// window. Each phase is measured after a warm-up (the menu's and the
// office's in the animation clock's own time, so that their opening
// animations have ended however late the clock's ticks come, on a loaded
// machine or under valgrind): the process's CPU time
// (getrusage, all threads), the frames painted (clock ticks in which the
// scene's view painted), the ticks of the animation clock, and the wake-ups:
// the voluntary context switches of all the process's threads (every sleep
// and wake-up of any thread counts one), a second and a tick. Under X11 the
// X server's CPU time in the same seconds is printed too.
//
//   bench_frames [seconds per phase] [phase...]   (QT_QPA_PLATFORM=offscreen unless set)
//
// BRIMVALE_BENCH_PHONE=1: the game in its own phone-sized window instead,
// without the desktop frame (as the tests drive it). BRIMVALE_BENCH_WINDOW=
// WxH: the desktop frame at that size (3000x2400: the stage about 2.84
// times the phone's size). The frame's first size is the one the executable
// picks for the screen: the phone's own when the screen has room (under
// Xvfb with a screen of 1280 x 1024 or more), smaller in proportion when not
// (the offscreen platform's 800 x 600 screen: about 0.64 times).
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
// The three are launched in turn, run after run (BRIMVALE_BENCH_LAUNCHES,
// 15 by default), and the medians and ranges printed, with the ratio of the
// medians. Under callgrind (--collect-atstart=no), only the game's launch
// until the menu's frame is collected:
//
//   bench_frames --first-frame   (prints the milliseconds, see FirstFrame.h)
//
// The executable phase runs the game's own executable (in the build folder,
// beside the bench's) at its main menu, in the window size it picks, and
// reads its CPU time and wake-ups from /proc: the whole program as a
// player runs it.
//
// Phases: bare, executable, menu, office, covered, slides (a screen sliding
// over the office and back, twice a second: the whole stage repainted on
// every frame of it), minimised (all by default; the later ones go through
// the earlier screens, unmeasured, to get there).
#include "app/Launch.h"
#include "app/MainMenuController.h"
#include "core/OfficeType.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "core/Team.h"
#include "game/OfficeController.h"
#include "platform/KeyValueStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowFrame.h"
#include "platform/ui/scene/SceneView.h"

#include "FirstFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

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

// Another process's CPU seconds so far (user and system), from /proc; a
// negative figure when it cannot be read.
double cpuSecondsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which is in parentheses.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The voluntary context switches of all of a process's threads so far.
long switchesOf(qint64 pid)
{
    long total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLong();
        }
    }
    return total;
}

// The X server this process draws on (Xvfb or Xorg with our display), or 0.
qint64 xServerPid()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    const QByteArray display = qgetenv("DISPLAY");
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.isEmpty() || !(args[0].endsWith("Xvfb") || args[0].endsWith("Xorg")))
            continue;
        if (args.contains(display))
            return pid;
    }
    return 0;
}

qint64 g_xServer = 0;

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

long g_ticks = 0; // the animation clock's ticks so far

// Counts the clock ticks in which one widget was painted (through the
// desktop frame a tick may paint it in several passes, one per changed area).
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
        if (watched == m_widget && event->type() == QEvent::Paint && m_lastTick != g_ticks) {
            m_lastTick = g_ticks;
            ++count;
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    long m_lastTick = -1;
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

// The game inside its desktop frame as the executable shows it, or with
// BRIMVALE_BENCH_PHONE set in its own phone-sized window.
Launch::Presentation presentation()
{
    return qEnvironmentVariableIsEmpty("BRIMVALE_BENCH_PHONE") ? Launch::Presentation::Desktop
                                                               : Launch::Presentation::Phone;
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

// Figures of several launches: milliseconds from the process's start and
// from its new QApplication.
struct Launches {
    std::vector<double> fromLaunch;
    std::vector<double> fromApplication;
};

// One first frame in a new process started with `arguments`, added to
// `into`; false when it failed.
bool launchOnce(const QString& program, const QStringList& arguments, Launches& into)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 startedAt = firstframe::monotonicNs();
    child.start(program, arguments);
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
    if (fields.size() != 2)
        return false;
    into.fromApplication.push_back(fields[0].toDouble());
    into.fromLaunch.push_back(double(fields[1].toLongLong() - startedAt) / 1e6);
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// "median (min to max)"
QString spread(const std::vector<double>& v)
{
    if (v.empty())
        return QStringLiteral("-");
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("%1 ms (%2 to %3)").arg(median(v), 0, 'f', 1).arg(*low, 0, 'f', 1).arg(*high, 0, 'f', 1);
}

struct Result {
    double cpuPercent = 0;
    double xServerPercent = -1;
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
// only these frames are collected), after a warm-up stepped on the same
// clock. The office's animations repeat every 1 to 7 s (the mentor's
// turns and blinks the longest), and a frame that moves no drawn pixel
// paints nothing, so a count over a few hundred frames depends on where in
// those cycles it starts: 1200 frames (20 s) even them out.
int g_manualFrames = 0;

// Lets the screen on show animate for `seconds` of the animation clock
// before its phase is measured, so that its opening animations (a slide,
// the passage's typewriter, a puff of smoke) have ended. Waiting that long
// on the wall is not the same: a tick that comes late moves the clock at
// most 0.1 s, so on a loaded machine, and under valgrind, the clock falls
// behind the wall.
void warmUp(double seconds)
{
    Animator& clock = Animator::shared();
    if (g_manualFrames > 0) {
        clock.setMode(Animator::Mode::Manual);
        for (int frame = 0; frame < int(seconds / Animator::frameSeconds); ++frame) {
            clock.advance(Animator::frameSeconds);
            QCoreApplication::processEvents();
        }
        clock.setMode(Animator::Mode::Realtime);
        return;
    }
    const double until = clock.now() + seconds;
    // A clock with nothing left to animate stops ticking: then the warm-up
    // is over anyway.
    runUntil([&clock, until] { return clock.now() >= until; }, 10 * seconds);
}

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
        std::printf("%d frames: %.1f us of CPU each, painted on %ld\n", g_manualFrames,
                    1e6 * (after.cpuSeconds - before.cpuSeconds) / g_manualFrames, phase.paints.count);
        return {};
    }
    phase.paints.count = 0;
    phase.ticks = 0;
    const Usage before = usageNow();
    const double xBefore = cpuSecondsOf(g_xServer);
    QElapsedTimer wall;
    wall.start();
    runFor(seconds);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const Usage after = usageNow();
    const double xAfter = cpuSecondsOf(g_xServer);
    if (g_census)
        g_census->report();
    Result r;
    r.cpuPercent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed;
    if (xBefore >= 0 && xAfter >= 0)
        r.xServerPercent = 100.0 * (xAfter - xBefore) / elapsed;
    r.framesPerSecond = phase.paints.count / elapsed;
    r.ticksPerSecond = phase.ticks / elapsed;
    r.switchesPerSecond = (after.voluntarySwitches - before.voluntarySwitches) / elapsed;
    return r;
}

void print(const char* name, const Result& r, const Result& bare)
{
    const double excess = r.cpuPercent - bare.cpuPercent;
    const QByteArray server = r.xServerPercent >= 0 ? QByteArray::number(r.xServerPercent, 'f', 2) : "-";
    const QByteArray perTick =
        r.ticksPerSecond > 0 ? QByteArray::number(r.switchesPerSecond / r.ticksPerSecond, 'f', 2) : "-";
    std::printf("%-16s %8.2f %9.2f %8s %9.1f %9.1f %11.1f %9s\n", name, r.cpuPercent, excess,
                server.constData(), r.framesPerSecond, r.ticksPerSecond, r.switchesPerSecond, perTick.constData());
}

void printHeader()
{
    std::printf("%-16s %8s %9s %8s %9s %9s %11s %9s\n", "phase", "CPU %", "over bare", "X server", "frames/s",
                "ticks/s", "wake-ups/s", "per tick");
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

// The game's own executable at its main menu: its CPU time and wake-ups
// (all its threads) over `seconds`, after a few seconds to launch.
Result measureExecutable(const QString& program, double seconds)
{
    QTemporaryDir data;
    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BRIMVALE_DATA_DIR"), data.path());
    environment.insert(QStringLiteral("BRIMVALE_CACHE_DIR"), data.filePath(QStringLiteral("cache")));
    game.setProcessEnvironment(environment);
    game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    game.start(program, {});
    if (!game.waitForStarted(10000))
        return {};
    runFor(3);
    const qint64 pid = game.processId();
    const double cpuBefore = cpuSecondsOf(pid);
    const long switchesBefore = switchesOf(pid);
    const double xBefore = cpuSecondsOf(g_xServer);
    QElapsedTimer wall;
    wall.start();
    runFor(seconds);
    const double elapsed = wall.nsecsElapsed() / 1e9;
    Result r;
    r.cpuPercent = 100.0 * (cpuSecondsOf(pid) - cpuBefore) / elapsed;
    r.switchesPerSecond = (switchesOf(pid) - switchesBefore) / elapsed;
    const double xAfter = cpuSecondsOf(g_xServer);
    if (xBefore >= 0 && xAfter >= 0)
        r.xServerPercent = 100.0 * (xAfter - xBefore) / elapsed;
    game.kill();
    game.waitForFinished(5000);
    if (cpuBefore < 0)
        return {};
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && qstrcmp(argv[1], "--first-frame") == 0) {
        if (qEnvironmentVariableIsEmpty("BRIMVALE_BENCH_NO_EARLY_FONTS"))
            Launch::beforeApplication();
        QApplication app(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("brimvale.*.info=false\nbrimvale.*.debug=false"));
        return firstFrameChild();
    }
    // A saved game and a picture cache of the bench's own; the saved game
    // is let go before its folder goes, as the game quits (else the store
    // finds the folder gone and writes it again).
    QTemporaryDir data;
    qputenv("BRIMVALE_DATA_DIR", data.path().toUtf8());
    const auto letGo = qScopeGuard([] { KeyValueStore::shared().quit(); });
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
    g_xServer = xServerPid();

    g_manualFrames = qEnvironmentVariableIntValue("BRIMVALE_BENCH_FRAMES");
    PaintCensus census;
    if (!qEnvironmentVariableIsEmpty("BRIMVALE_BENCH_PAINTS")) {
        g_census = &census;
        app.installEventFilter(&census);
    }
    std::printf("platform: %s; %.0f s per phase after a warm-up\n",
                qPrintable(QGuiApplication::platformName()), seconds);

    Phase phase;
    QObject::connect(&Animator::shared(), &Animator::frame, &app, [&phase] {
        ++phase.ticks;
        ++g_ticks;
    });

    // The bare window: what Qt costs for a window that shows and does nothing.
    Result bare;
    if (wanted("bare")) {
        // The first frames, each in a process of its own, the game's with a
        // saved game and a picture cache of their own, made by a first run;
        // the bare window's, the label's and the game's in turn.
        const int runs = std::max(1, qEnvironmentVariableIntValue("BRIMVALE_BENCH_LAUNCHES"));
        const int launches = qEnvironmentVariableIsSet("BRIMVALE_BENCH_LAUNCHES") ? runs : 15;
        QTemporaryDir launchFolder;
        qputenv("BRIMVALE_DATA_DIR", launchFolder.filePath(QStringLiteral("data")).toUtf8());
        qputenv("BRIMVALE_CACHE_DIR", launchFolder.filePath(QStringLiteral("cache")).toUtf8());
        const QString game = QCoreApplication::applicationFilePath();
        const QString bareWindow = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");
        const QStringList menu{QStringLiteral("--first-frame")};
        Launches bareFrames, textFrames, menuFrames, unused;
        bool launched = launchOnce(game, menu, unused);
        for (int i = 0; i < launches && launched; ++i) {
            launched = launchOnce(bareWindow, {QStringLiteral("bare")}, bareFrames) &&
                       launchOnce(bareWindow, {QStringLiteral("text")}, textFrames) &&
                       launchOnce(game, menu, menuFrames);
        }
        qputenv("BRIMVALE_DATA_DIR", data.path().toUtf8());
        qputenv("BRIMVALE_CACHE_DIR", data.filePath(QStringLiteral("cache")).toUtf8());
        if (launched) {
            const auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
                return median(a) / median(b);
            };
            std::printf("first frame, medians of %d launches of each in turn (min to max):\n", launches);
            std::printf("  from the launch: bare window %s, main menu %s (%.2f times), a window with one label "
                        "%s (%.2f times)\n",
                        qPrintable(spread(bareFrames.fromLaunch)), qPrintable(spread(menuFrames.fromLaunch)),
                        ratio(menuFrames.fromLaunch, bareFrames.fromLaunch),
                        qPrintable(spread(textFrames.fromLaunch)),
                        ratio(textFrames.fromLaunch, bareFrames.fromLaunch));
            std::printf("  from a new QApplication: bare window %s, main menu %s (%.2f times), a window with one "
                        "label %s\n",
                        qPrintable(spread(bareFrames.fromApplication)),
                        qPrintable(spread(menuFrames.fromApplication)),
                        ratio(menuFrames.fromApplication, bareFrames.fromApplication),
                        qPrintable(spread(textFrames.fromApplication)));
        } else {
            std::fprintf(stderr, "a first frame could not be timed\n");
        }

        printHeader();
        QWidget window;
        window.resize(Window::defaultSize);
        window.show();
        runFor(1);
        phase.paints.watch(&window);
        bare = measure(phase, seconds);
        phase.paints.watch(nullptr);
        print("bare window", bare, bare);
    } else {
        printHeader();
    }

    // Before the bench shows a game of its own.
    if (wanted("executable")) {
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/brimvale");
        if (!QFile::exists(program)) {
            std::fprintf(stderr, "no executable at %s\n", qPrintable(program));
        } else {
            const Result r = measureExecutable(program, seconds);
            const QByteArray server = r.xServerPercent >= 0 ? QByteArray::number(r.xServerPercent, 'f', 2) : "-";
            std::printf("%-16s %8.2f %9.2f %8s %9s %9s %11.1f %9s   (the game's executable at its main menu)\n",
                        "executable", r.cpuPercent, r.cpuPercent - bare.cpuPercent, server.constData(), "-", "-",
                        r.switchesPerSecond, "-");
        }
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
    WindowFrame* frame = presentation() == Launch::Presentation::Desktop ? delegate->showOnDesktop() : nullptr;
    if (const QByteArray size = qgetenv("BRIMVALE_BENCH_WINDOW"); frame && !size.isEmpty()) {
        const QList<QByteArray> wh = size.split('x');
        if (wh.size() == 2)
            frame->resize(wh[0].toInt(), wh[1].toInt());
    }
    auto navigation = [window] { return qobject_cast<NavigationController*>(window->rootScreen()); };
    if (!runUntil([&] { return navigation() && qobject_cast<MainMenuController*>(navigation()->top()); },
                  10)) {
        std::fprintf(stderr, "the main menu did not come up\n");
        return 1;
    }
    if (frame) {
        const QRect stage = frame->stageGeometry();
        std::printf("desktop frame %dx%d, the stage %dx%d (%.2f times the phone)\n", frame->width(),
                    frame->height(), stage.width(), stage.height(),
                    qreal(stage.width()) / Window::defaultSize.width());
    } else {
        std::printf("phone window %dx%d\n", window->width(), window->height());
    }
    auto* menu = qobject_cast<MainMenuController*>(navigation()->top());
    runUntil([&menuPainted] { return menuPainted.milliseconds() >= 0; }, 10);
    warmUp(1);
    phase.paints.watch(sceneViewOf(menu) ? sceneViewOf(menu)->viewport() : nullptr);
    if (wanted("menu"))
        print("main menu", measure(phase, seconds), bare);

    if (wanted("office") || wanted("covered") || wanted("slides") || wanted("minimised")) {
        // Stepped frames play the office on the manual clock from the tap on,
        // so that every run counts the same frames of its animations.
        if (g_manualFrames > 0)
            Animator::shared().setMode(Animator::Mode::Manual);
        menu->didTap(MenuButtonType::play);
        if (!runUntil([&] { return qobject_cast<OfficeController*>(navigation()->top()); }, 10)) {
            std::fprintf(stderr, "Play did not open the office\n");
            return 1;
        }
        auto* office = qobject_cast<OfficeController*>(navigation()->top());
        // The slide, the passage's typewriter and the logo's puff of smoke end.
        warmUp(4);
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
        if (wanted("slides")) {
            // A screen slides up over the office and back down, again and
            // again: the whole stage repainted on every frame.
            QTimer slides;
            bool up = false;
            QObject::connect(&slides, &QTimer::timeout, office, [office, &up] {
                up = !up;
                if (up)
                    office->present(new Cover, true);
                else
                    office->dismiss(true);
            });
            slides.start(500);
            phase.paints.watch(frame ? frame->viewport() : static_cast<QWidget*>(window));
            runFor(1);
            print("slides", measure(phase, seconds), bare);
            slides.stop();
            if (up)
                office->dismiss(false);
            runFor(1);
            phase.paints.watch(office->findChild<SceneView*>(QStringLiteral("view_scene"))->viewport());
        }
        if (wanted("minimised")) {
            QWidget* shown = frame ? static_cast<QWidget*>(frame) : window;
            shown->showMinimized();
            runFor(1);
            print("minimised", measure(phase, seconds), bare);
            shown->showNormal();
            runFor(1);
            print("restored", measure(phase, seconds), bare);
        }
    }
    return 0;
}
