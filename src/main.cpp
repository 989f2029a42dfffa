#include "app/AppDelegate.h"
#include "app/OtherGamesController.h"
#include "game/OfficeController.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimvale"));
    QApplication::setOrganizationName(QStringLiteral("Brimvale"));
    QApplication::setApplicationVersion(QStringLiteral(BRIMVALE_VERSION));
    Fonts::registerBundled();

    // The game screen opens the other-games list without knowing the shell.
    OfficeController::screens().otherGames = [] { return new OtherGamesController; };

    AppDelegate delegate;
    delegate.didFinishLaunching();
    delegate.window()->resize(Window::defaultSize);
    delegate.window()->show();
    // The remote switch may end the run early, with its own exit status.
    return app.exec();
}
