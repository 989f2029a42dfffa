#include "app/Launch.h"
#include "platform/DataDir.h"
#include "platform/InstanceLock.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QMessageBox>

#include <cstdio>

namespace {

// For a player who wants to look, and for bug reports: the saved game as
// JSON, read without changing anything, even while the game runs.
int dumpSave(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Launch::setApplicationNames();
    const QJsonDocument dump(KeyValueStore::dump(DataDir::path()));
    std::fputs(dump.toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && qstrcmp(argv[1], "--dump-save") == 0)
        return dumpSave(argc, argv);

    QApplication app(argc, argv);
    Launch::setApplicationNames();
    // The console says only what goes wrong unless asked for more.
    Log::setConsoleVerbose(Log::wantsVerbose(QCoreApplication::arguments()));

    // Two copies of the game on one saved game would overwrite each other's
    // progress; the second one says so and leaves.
    const InstanceLock lock(InstanceLock::defaultPath());
    if (lock.state() == InstanceLock::State::HeldByOther) {
        const QString message = QStringLiteral("Brimvale is already running with this saved game (%1). "
                                               "Switch to that window, or close it and start again.")
                                    .arg(QDir::toNativeSeparators(DataDir::path()));
        std::fprintf(stderr, "%s\n", qPrintable(message));
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            QMessageBox::information(nullptr, QStringLiteral("Brimvale"), message);
        return 1;
    }
    if (lock.state() == InstanceLock::State::Unavailable)
        qCWarning(lcApp).noquote() << "cannot take" << lock.path() << "(" << lock.problem()
                                   << "); a second copy of the game would not be noticed";

    const std::unique_ptr<AppDelegate> delegate = Launch::start({}, Launch::Presentation::Desktop);
    if (!delegate)
        return 1;
    // The remote switch may end the run early, with its own exit status.
    return app.exec();
}
