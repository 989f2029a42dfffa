#include "Launch.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/X11.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace Launch {

namespace {

// Waited for when it goes, should the program end before start().
std::future<void>& fontConfiguration()
{
    static std::future<void> reading;
    return reading;
}

// The id the launcher started the game with; Qt takes it out of the
// environment when it connects to the display.
QByteArray& startupId()
{
    static QByteArray id;
    return id;
}

// The value that follows `option` in main()'s arguments, read as Qt reads
// its own options: one dash or two, the value in the next argument; the
// last one given counts.
QString qtOptionValue(const QStringList& arguments, const QString& option)
{
    QString value;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        if (argument.startsWith(QLatin1String("--")))
            argument.remove(0, 1);
        if (argument == QLatin1Char('-') + option && i + 1 < arguments.size())
            value = arguments.at(++i);
    }
    return value;
}

// The check's connection to the X server, kept until Qt has its own: an X
// server whose last client leaves resets itself (Xvfb does, under
// xvfb-run), and a connection made meanwhile waits a tenth of a second for
// it, or is refused.
xcb_connection_t*& checkedConnection()
{
    static xcb_connection_t* connection = nullptr;
    return connection;
}

enum class XServer { Answers, Refuses, Silent, LacksScreen };

struct XServerAnswer {
    XServer state = XServer::Refuses;
    /// What a server that took the connection and then refused it gave as
    /// its reason ("Authorization required, but no authorization protocol
    /// specified"), on one line; empty when nothing took the connection.
    QString reason;
    /// The screen the display's name asks for (":0.1" is screen 1) and how
    /// many the server has, for a server that lacks it.
    int screen = 0;
    int screens = 0;
};

// libxcb writes an X server's reason for refusing a connection straight to
// standard error, where it would stand before the game's own line. While
// this lives, standard error goes to a file in memory instead, and what
// was written there is the reason.
class ErrorOutputCatch {
public:
    ErrorOutputCatch()
    {
        m_file = ::memfd_create("brimvale-x-check", MFD_CLOEXEC);
        m_saved = m_file < 0 ? -1 : ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (m_saved < 0 || ::dup2(m_file, STDERR_FILENO) < 0) {
            if (m_saved >= 0)
                ::close(std::exchange(m_saved, -1));
            if (m_file >= 0)
                ::close(std::exchange(m_file, -1));
        }
    }
    ~ErrorOutputCatch() { release(); }
    ErrorOutputCatch(const ErrorOutputCatch&) = delete;
    ErrorOutputCatch& operator=(const ErrorOutputCatch&) = delete;

    /// Puts standard error back, and returns what was written meanwhile.
    QByteArray release()
    {
        QByteArray written;
        if (m_saved < 0)
            return written;
        ::dup2(m_saved, STDERR_FILENO);
        ::close(std::exchange(m_saved, -1));
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::pread(m_file, buffer, sizeof buffer, written.size())) > 0 && written.size() < 4096)
            written.append(buffer, got);
        ::close(std::exchange(m_file, -1));
        return written;
    }

private:
    int m_file = -1;
    int m_saved = -1;
};

// A server's words as one short line of printable text.
QString oneLine(const QByteArray& text)
{
    QString line = QString::fromLocal8Bit(text.left(200));
    for (QChar& c : line) {
        if (!c.isPrint())
            c = QLatin1Char(' ');
    }
    line = line.simplified();
    while (line.endsWith(QLatin1Char('.')))
        line.chop(1);
    return line;
}

// Whether the X server at `display` takes a connection, as Qt's xcb
// platform makes one (its authorisation included), within xServerDeadline.
// libxcb waits for the server's answer with no time limit, so it connects
// on a thread of its own. A thread still waiting at the deadline is left to
// wait: the game exits, or goes on with a platform after X11, and the
// thread closes its connection itself should the server ever answer.
XServerAnswer xServerAnswers(const QString& display)
{
    struct Attempt {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        xcb_connection_t* connection = nullptr;
        int screen = 0;
    };
    const auto attempt = std::make_shared<Attempt>();
    ErrorOutputCatch libxcbWords;
    std::thread([attempt, name = display.toLocal8Bit()] {
        // Asked for its screen, libxcb refuses a name whose screen the server
        // lacks without saying how many it has: the check counts them itself.
        int screen = 0;
        char* host = nullptr;
        int number = 0;
        if (xcb_parse_display(name.constData(), &host, &number, &screen) != 0)
            std::free(host);
        xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
        const std::lock_guard lock(attempt->mutex);
        if (attempt->abandoned) {
            xcb_disconnect(connection);
            return;
        }
        attempt->connection = connection;
        attempt->screen = screen;
        attempt->finished = true;
        attempt->done.notify_one();
    }).detach();

    std::unique_lock lock(attempt->mutex);
    const bool finished =
        attempt->done.wait_for(lock, xServerDeadline, [&attempt] { return attempt->finished; });
    // A server that answers only after the deadline says why it refused on
    // the console, after the game's line: too late to matter.
    const QString reason = oneLine(libxcbWords.release());
    if (!finished) {
        attempt->abandoned = true;
        return {XServer::Silent, {}};
    }
    if (xcb_connection_has_error(attempt->connection) != 0) {
        xcb_disconnect(attempt->connection);
        return {XServer::Refuses, reason};
    }
    // The server answers, but Qt opens its window on the screen the name
    // asks for, and aborts when the server has no such screen.
    const int screens = xcb_setup_roots_length(xcb_get_setup(attempt->connection));
    if (attempt->screen < 0 || attempt->screen >= screens) {
        xcb_disconnect(attempt->connection);
        return {XServer::LacksScreen, {}, attempt->screen, screens};
    }
    endDisplayCheck();
    checkedConnection() = attempt->connection;
    return {XServer::Answers, {}};
}

// Whether an X server's reason for refusing is its access control: the
// game came without the display's cookie, or with another one.
bool refusedForAuthorisation(const QString& reason)
{
    static const QRegularExpression words(QStringLiteral("authori[sz]|cookie|protocol specified"),
                                          QRegularExpression::CaseInsensitiveOption);
    return words.match(reason).hasMatch();
}

// `word` as a POSIX shell reads it back: quoted when it holds anything but
// the characters that never need it.
QString shellWord(const QString& word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// An X display's name without the screen it asks for (":0.1" is ":0"),
// which is the server's first screen.
QString withoutScreen(const QString& display)
{
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
    return dot < 0 ? display : display.left(dot);
}

// Whether a Wayland compositor listens where libwayland would look.
bool waylandCompositorAnswers(const QString& display, const QString& runtimeFolder)
{
    // A name is looked up in the session's runtime folder; without one,
    // libwayland finds nothing either.
    if (!QDir::isAbsolutePath(display) && runtimeFolder.isEmpty())
        return false;
    const QString path = QDir::isAbsolutePath(display) ? display : QDir(runtimeFolder).filePath(display);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.cbegin(), name.cend(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Whether Qt has a Wayland platform to load (Debian's qt6-wayland): the
// game does not depend on it, and runs through Xwayland without it.
bool waylandPlatformInstalled(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    for (const QString& folder :
         environment.value(QStringLiteral("QT_PLUGIN_PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << folder + QStringLiteral("/platforms");
    folders << environment.value(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"))
            << qtOptionValue(arguments, QStringLiteral("platformpluginpath"));
    return std::any_of(folders.cbegin(), folders.cend(), [](const QString& folder) {
        return !folder.isEmpty() &&
               !QDir(folder).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
    });
}

// The startup notification protocol's quoting of a value.
QByteArray startupValue(const QByteArray& value)
{
    QByteArray quoted;
    for (const char c : value) {
        if (c == ' ' || c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted;
}

} // namespace

QStringList platformsToTry(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QString chosen = qtOptionValue(arguments, QStringLiteral("platform"));
    if (chosen.isEmpty())
        chosen = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (chosen.isEmpty()) {
        const bool waylandSession = environment.contains(QStringLiteral("WAYLAND_DISPLAY")) ||
                                    environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
        chosen = waylandSession ? QStringLiteral("wayland;xcb") : QStringLiteral("xcb");
    }
    return chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

DisplayCheck checkDisplay(const QStringList& arguments)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList platforms = platformsToTry(arguments, environment);
    // What would get the game a window, for the player to do: a virtual
    // display mends a missing one, but not an X server that refuses the
    // game, nor a choice of Wayland that cannot work, nor a Wayland session
    // whose compositor is there but not Qt's Wayland platform.
    enum class Remedy { VirtualDisplay, XAuthority, InstallWayland, InstallWaylandOrX11, X11, ScreenZero };
    Remedy remedy = Remedy::VirtualDisplay;
    bool compositorWithoutPlatform = false;
    // For a display whose server lacks the screen its name asks for: how to
    // start the game on the server's first screen, as it was named.
    QString onScreenZero;
    const auto nameOf = [](const QString& platform) {
        return platform.section(QLatin1Char(':'), 0, 0).toLower();
    };
    // Wayland asked for by name, with no X11 to fall back on.
    const bool waylandAlone =
        (!qtOptionValue(arguments, QStringLiteral("platform")).isEmpty() ||
         !environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()) &&
        std::none_of(platforms.cbegin(), platforms.cend(),
                     [&nameOf](const QString& platform) { return nameOf(platform) == QLatin1String("xcb"); });
    QStringList problems;
    for (qsizetype tried = 0; tried < platforms.size(); ++tried) {
        const QString& platform = platforms.at(tried);
        const QString name = nameOf(platform);
        bool works = false;
        if (name == QLatin1String("xcb")) {
            QString display = qtOptionValue(arguments, QStringLiteral("display"));
            const bool displayOption = !display.isEmpty();
            if (!displayOption)
                display = environment.value(QStringLiteral("DISPLAY"));
            if (display.isEmpty()) {
                problems << QStringLiteral("DISPLAY is not set");
            } else {
                const XServerAnswer answer = xServerAnswers(display);
                switch (answer.state) {
                case XServer::Answers:
                    works = true;
                    break;
                case XServer::Refuses:
                    if (answer.reason.isEmpty()) {
                        problems << QStringLiteral("no X server answers at DISPLAY %1").arg(display);
                    } else {
                        problems << QStringLiteral("the X server at DISPLAY %1 refused the connection: %2")
                                        .arg(display, answer.reason);
                        if (refusedForAuthorisation(answer.reason))
                            remedy = Remedy::XAuthority;
                    }
                    break;
                case XServer::Silent:
                    problems << QStringLiteral("the X server at DISPLAY %1 did not answer within %2 seconds")
                                    .arg(display, QString::number(xServerDeadline.count()));
                    break;
                case XServer::LacksScreen: {
                    problems << QStringLiteral("the X server at DISPLAY %1 has no screen %2; %3")
                                    .arg(display, QString::number(answer.screen),
                                         answer.screens == 1 ? QStringLiteral("its one screen is 0")
                                                             : QStringLiteral("its screens are 0 to %1")
                                                                   .arg(answer.screens - 1));
                    const QString first = shellWord(withoutScreen(display));
                    onScreenZero = displayOption ? QStringLiteral("%1 -display ") + first
                                                 : QStringLiteral("DISPLAY=") + first + QStringLiteral(" %1");
                    remedy = Remedy::ScreenZero;
                    break;
                }
                }
            }
        } else if (name.startsWith(QLatin1String("wayland"))) {
            QString display = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
            if (display.isEmpty())
                display = QStringLiteral("wayland-0");
            const bool installed = waylandPlatformInstalled(arguments, environment);
            const bool answers =
                environment.contains(QStringLiteral("WAYLAND_SOCKET")) ||
                waylandCompositorAnswers(display, environment.value(QStringLiteral("XDG_RUNTIME_DIR")));
            if (!installed) {
                problems << QStringLiteral("Qt's Wayland platform, Debian's qt6-wayland, is not installed");
                compositorWithoutPlatform = compositorWithoutPlatform || answers;
            } else if (answers) {
                works = true;
            } else {
                problems << QStringLiteral("no Wayland compositor answers at %1").arg(display);
            }
            if (waylandAlone)
                remedy = installed ? Remedy::X11 : Remedy::InstallWaylandOrX11;
        } else {
            // Needs no display (offscreen, minimal), or one this cannot check.
            works = true;
        }
        if (works)
            return {QString(), tried == 0 ? QString() : platform};
    }
    // As the player started it: a build folder's program is on no PATH.
    QString program = arguments.value(0);
    if (program.isEmpty())
        program = QStringLiteral("brimvale");
    const QString told = problems.join(QStringLiteral("; "));
    const QString onX11 = shellWord(program) + QStringLiteral(" -platform xcb");
    // In a Wayland session, with no X11 there either (no Xwayland), the
    // package is what the player lacks: a virtual display would show nothing.
    if (remedy == Remedy::VirtualDisplay && compositorWithoutPlatform)
        remedy = Remedy::InstallWayland;
    DisplayCheck check;
    switch (remedy) {
    case Remedy::VirtualDisplay:
        // A virtual display only where one can be had (Debian's xvfb, which
        // scripts/play installs).
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            check.problem = QStringLiteral("there is no display to show the game on (%1). Start it from a desktop "
                                           "session")
                                .arg(told);
        else
            check.problem =
                QStringLiteral("there is no display to show the game on (%1). Start it from a desktop "
                               "session, or under a virtual display: xvfb-run %2")
                    .arg(told, shellWord(program));
        break;
    case Remedy::InstallWayland:
        check.problem =
            QStringLiteral("the game cannot open its window in this Wayland session (%1). Install qt6-wayland")
                .arg(told);
        break;
    case Remedy::XAuthority:
        check.problem =
            QStringLiteral("the game cannot open its window (%1). Start it as the user whose display "
                           "that is, or with XAUTHORITY naming a file that holds the display's cookie")
                .arg(told);
        break;
    case Remedy::InstallWaylandOrX11:
        check.problem =
            QStringLiteral("the game cannot open its window (%1). Install qt6-wayland, or choose X11: %2")
                .arg(told, onX11);
        break;
    case Remedy::X11:
        check.problem =
            QStringLiteral("the game cannot open its window (%1). Start it in a Wayland session, or "
                           "choose X11: %2")
                .arg(told, onX11);
        break;
    case Remedy::ScreenZero:
        check.problem = QStringLiteral("the game cannot open its window (%1). Start it on a screen the server "
                                       "has: %2")
                            .arg(told, onScreenZero.arg(shellWord(program)));
        break;
    }
    return check;
}

void endDisplayCheck()
{
    if (xcb_connection_t* connection = std::exchange(checkedConnection(), nullptr))
        xcb_disconnect(connection);
}

void endStartupNotice()
{
    const QByteArray id = std::exchange(startupId(), QByteArray());
    xcb_connection_t* connection = id.isEmpty() ? nullptr : X11::connection();
    if (!connection)
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t begin = X11::atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = X11::atom(connection, "_NET_STARTUP_INFO");
    if (!screen || begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    // As the protocol sends a message, and as Qt sends the same one when a
    // window shows: 20 bytes a client message on the root window, the
    // first of type _BEGIN, the text ending with its NUL.
    const QByteArray message = "remove: ID=" + startupValue(id) + '\0';
    for (qsizetype sent = 0; sent < message.size(); sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = screen->root;
        event.type = sent == 0 ? begin : more;
        const QByteArray part = message.mid(sent, 20);
        std::copy(part.cbegin(), part.cend(), event.data.data8);
        X11::sendToRoot(connection, screen->root, event, XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
}

void beforeApplication()
{
    // Read before Qt connects to the display, which takes it out of the
    // environment (and ends the notice itself when a window shows).
    startupId() = qgetenv("DESKTOP_STARTUP_ID");
    if (!fontConfiguration().valid())
        fontConfiguration() = std::async(std::launch::async, [] { FcInit(); });
}

void setApplicationNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("Brimvale"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brimvale"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIMVALE_VERSION));
}

std::unique_ptr<AppDelegate> start(AppDelegate::LaunchSteps steps, Presentation presentation)
{
    setApplicationNames();
    // The desktop matches the window to its installed menu entry (and so its
    // icon). The window's own icon is set after the menu's first frame
    // (AppManager): on X11 a window draws every size of it when it is made.
    QGuiApplication::setDesktopFileName(QStringLiteral(BRIMVALE_APP_ID));
    if (fontConfiguration().valid())
        fontConfiguration().wait();
    Fonts::registerBundled();

    auto delegate = std::make_unique<AppDelegate>(std::move(steps));
    if (!delegate->didFinishLaunching())
        return nullptr;
    if (presentation == Presentation::Desktop) {
        delegate->showOnDesktop();
    } else {
        delegate->window()->resize(Window::defaultSize);
        delegate->window()->show();
    }
    return delegate;
}

} // namespace Launch
