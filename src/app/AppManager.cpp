#include "AppManager.h"

#include "MainMenuController.h"
#include "NoticeBoard.h"
#include "core/StoryReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#include <functional>

namespace {

// Runs a function once the event loop is back from the first frame that
// paints a widget or anything inside it (gone with the widget). A screen
// covered by its own opaque views gets no paint event of its own, so the
// paints of everything inside it count.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* widget, std::function<void()> then)
        : QObject(widget), m_widget(widget), m_then(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !m_painted) {
            const auto* painted = static_cast<QWidget*>(watched);
            if (painted == m_widget || m_widget->isAncestorOf(painted)) {
                m_painted = true;
                QCoreApplication::instance()->removeEventFilter(this);
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_then();
                        deleteLater();
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QWidget* m_widget;
    std::function<void()> m_then;
    bool m_painted = false;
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
    // on screen (or sooner, by whatever reads a passage first). The window's
    // icon comes then too: set, it is drawn at once in every size the
    // desktop may show.
    new AfterFirstPaint(menu, [] {
        StoryReader::readIfPending();
        if (QGuiApplication::windowIcon().isNull())
            QGuiApplication::setWindowIcon(Images::icon(QStringLiteral("images_app_icon")));
    });
    // What became of the saved game at start (an old file taken over with
    // damaged lines, a damaged file mended, a file another program holds, a
    // folder that cannot be written), and later a disk that fills up, is
    // told once, in plain words, an alert at a time.
    KeyValueStore::shared().setNoticeHandler([](const SaveNotice& notice) { NoticeBoard::shared().post(notice); });
    NoticeBoard::shared().showWaiting();
    // A game played from nothing while another program held the saved game
    // gives way to the saved game once it is free: whatever was on screen
    // showed other values, so the menu starts afresh, and Play carries on
    // from the saved game. (The store calls this between events.)
    KeyValueStore::shared().setReloadedHandler([] { AppManager::shared().showFirstScreen(); });
}
