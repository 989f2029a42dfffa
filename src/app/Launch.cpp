#include "Launch.h"

#include "OtherGamesController.h"
#include "game/OfficeController.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Window.h"

#include <QGuiApplication>

namespace Launch {

void setApplicationNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("Brimvale"));
    QCoreApplication::setOrganizationName(QStringLiteral("Brimvale"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIMVALE_VERSION));
}

std::unique_ptr<AppDelegate> start(AppDelegate::LaunchSteps steps, Presentation presentation)
{
    setApplicationNames();
    // Until the main menu's first frame (AppManager).
    Images::setLaunching(true);
    // The desktop matches the window to its installed menu entry (and so its
    // icon). The window's own icon is set after the menu's first frame
    // (AppManager): on X11 a window draws every size of it when it is made.
    QGuiApplication::setDesktopFileName(QStringLiteral(BRIMVALE_APP_ID));
    Fonts::registerBundled();
    // The game screen opens the other-games list without knowing the shell.
    OfficeController::screens().otherGames = [] { return new OtherGamesController; };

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
