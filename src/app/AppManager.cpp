#include "AppManager.h"

#include "MainMenuController.h"
#include "platform/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

AppManager& AppManager::shared()
{
    static AppManager manager;
    return manager;
}

void AppManager::showFirstScreen()
{
    Window* window = Window::shared();
    if (!window) {
        qCWarning(lcApp) << "no window to show the main menu in";
        return;
    }
    // No transition: the loading screen simply gives way to the menu.
    window->setRootScreen(new NavigationController(new MainMenuController));
}
