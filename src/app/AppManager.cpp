#include "AppManager.h"

#include "MainMenuController.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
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
    // What became of the saved game at start (an old file taken over with
    // damaged lines, a damaged file recovered, a folder that cannot be
    // written), and later a disk that fills up, is told once, in plain words.
    KeyValueStore::shared().setNoticeHandler([](const QString& text) {
        Alert::show(Strings::localized(QStringLiteral("savedGame_notice_title"), QStringLiteral("Your saved game")),
                    text);
    });
}
