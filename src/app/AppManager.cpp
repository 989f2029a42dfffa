#include "AppManager.h"

#include "MainMenuController.h"
#include "core/StorageManager.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QEvent>

#include <functional>

namespace {

// Runs a function once the event loop is back from the first frame that
// paints a widget (gone with the widget).
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* widget, std::function<void()> then) : QObject(widget), m_then(std::move(then))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_then();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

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
    auto* menu = new MainMenuController;
    window->setRootScreen(new NavigationController(menu));
    // The story the launch left unread is read right after the menu is first
    // on screen (or sooner, by whatever reads a passage first).
    new AfterFirstPaint(menu, [] { StorageManager::shared().readPendingLevels(); });
    // What became of the saved game at start (an old file taken over with
    // damaged lines, a damaged file recovered, a folder that cannot be
    // written), and later a disk that fills up, is told once, in plain words.
    KeyValueStore::shared().setNoticeHandler([](const QString& text) {
        Alert::show(Strings::localized(QStringLiteral("savedGame_notice_title"), QStringLiteral("Your saved game")),
                    text);
    });
}
