#include "Launch.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <QGuiApplication>

#include <fontconfig/fontconfig.h>

#include <future>

namespace Launch {

namespace {

// Waited for when it goes, should the program end before start().
std::future<void>& fontConfiguration()
{
    static std::future<void> reading;
    return reading;
}

} // namespace

void beforeApplication()
{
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
