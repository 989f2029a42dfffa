#include "app/CommandLine.h"
#include "app/Launch.h"
#include "app/QuitSignals.h"
#include "platform/DataDir.h"
#include "platform/InstanceLock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/services/InstanceSocket.h"
#include "platform/ui/Foreground.h"
#include "platform/ui/WindowFrame.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QMessageBox>
#include <QScopeGuard>

#include <cstdio>
#include <vector>

namespace {

// Everything but the game itself needs no display: a plain core
// application, which never connects to one.
int answerWithoutWindow(const CommandLine& command, int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Launch::setApplicationNames();
    switch (command.action()) {
    case CommandLine::Action::ShowHelp:
        std::fputs(qPrintable(command.helpText()), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::fputs(qPrintable(CommandLine::versionText()), stdout);
        return 0;
    case CommandLine::Action::DumpSave: {
        // For a player who wants to look, and for bug reports: the saved game
        // as JSON, read without changing anything, even while the game runs.
        const QJsonDocument dump(KeyValueStore::dump(DataDir::path()));
        std::fputs(dump.toJson(QJsonDocument::Indented).constData(), stdout);
        return 0;
    }
    case CommandLine::Action::Misuse:
    case CommandLine::Action::Play:
        break;
    }
    std::fputs(qPrintable(command.misuseText()), stderr);
    return 2; // a usage mistake, as command-line tools say it
}

} // namespace

int main(int argc, char* argv[])
{
    const QStringList arguments = CommandLine::arguments(argc, argv);
    const CommandLine command(arguments);
    if (command.action() != CommandLine::Action::Play)
        return answerWithoutWindow(command, argc, argv);

    // Without a display Qt would abort, with a core file and status 134, and
    // it would wait for good on an X server that froze; the player gets one
    // sentence and the status the manual page gives.
    const Launch::DisplayCheck display = Launch::checkDisplay(arguments);
    if (!display.problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(command.program()), qPrintable(display.problem));
        return 1;
    }
    // Qt gets the platform the check found working; it would try the ones
    // before it first, and warn on the console when they fail.
    QByteArray platformOption("-platform");
    QByteArray checkedPlatform = display.platform.toLocal8Bit();
    std::vector<char*> qtArguments(argv, argv + argc);
    if (!checkedPlatform.isEmpty())
        qtArguments.insert(qtArguments.end(), {platformOption.data(), checkedPlatform.data()});
    int qtArgumentCount = int(qtArguments.size());
    qtArguments.push_back(nullptr);

    // Fontconfig reads the system's font configuration while Qt connects to
    // the display: the two overlap instead of running one after the other.
    Launch::beforeApplication();
    QApplication app(qtArgumentCount, qtArguments.data());
    Launch::endDisplayCheck();
    Launch::setApplicationNames();
    // The console says only what goes wrong unless asked for more.
    Log::setConsoleVerbose(command.verbose());

    // Two copies of the game on one saved game would overwrite each other's
    // progress. A second one asks the first to come forward and leaves; when
    // the first does not answer, it says so and leaves.
    InstanceLock lock(InstanceLock::defaultPath());
    const QString socketPath = InstanceSocket::pathFor(DataDir::path());
    if (lock.state() == InstanceLock::State::HeldByOther) {
        if (InstanceSocket::askToRaise(socketPath)) {
            // No window of its own will end the launcher's "starting" notice.
            Launch::endStartupNotice();
            return 0;
        }
        const QString message = QStringLiteral("Brimvale is already running with this saved game (%1). "
                                               "Switch to that window, or close it and start again.")
                                    .arg(QDir::toNativeSeparators(DataDir::path()));
        std::fprintf(stderr, "%s\n", qPrintable(message));
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            QMessageBox::information(nullptr, QStringLiteral("Brimvale"), message);
        return 1;
    }
    // Only the lock's holder listens for a second copy: before the launch,
    // so that a copy started meanwhile finds it (the requests wait for the
    // event loop, when the window is there), or once it holds the lock.
    InstanceSocket socket;
    const auto listenOnceHeld = [&lock, &socket, socketPath] {
        if (lock.state() != InstanceLock::State::Held || socket.isListening())
            return;
        if (!socket.listen(socketPath))
            qCWarning(lcApp).noquote() << QStringLiteral("cannot listen at %1 (%2); a second copy of the game "
                                                         "will not bring this one forward")
                                              .arg(socketPath, socket.problem());
    };
    listenOnceHeld();
    if (lock.state() != InstanceLock::State::Held)
        qCWarning(lcApp).noquote() << QStringLiteral("cannot take %1 (%2); it is taken once the folder allows")
                                          .arg(lock.path(), lock.problem());
    // The data folder may be removed while the game runs, or could not be
    // entered at the launch: the lock is taken (again) beside the saved game
    // before the game writes it, and a copy that finds another holding it
    // leaves the saved game alone.
    KeyValueStore::shared().setFolderCheckedHandler([&lock, listenOnceHeld] {
        const InstanceLock::State state = lock.retake();
        listenOnceHeld();
        return state != InstanceLock::State::HeldByOther;
    });
    // The saved game is written and let go before the lock is: a copy
    // started as this one ends must not find it half written.
    const auto forgetLock = qScopeGuard([] {
        KeyValueStore::shared().quit();
        KeyValueStore::shared().setFolderCheckedHandler({});
    });

    // A logout's SIGTERM, Ctrl+C and a terminal closing end the game as
    // closing its window does.
    QuitSignals::install();
    const std::unique_ptr<AppDelegate> delegate = Launch::start({}, Launch::Presentation::Desktop);
    if (!delegate) {
        Launch::endStartupNotice();
        return 1;
    }
    QObject::connect(&socket, &InstanceSocket::raiseRequested, delegate.get(),
                     [&delegate] { Foreground::bringForward(delegate->showOnDesktop()); });
    // The remote switch may end the run early, with its own exit status.
    return app.exec();
}
