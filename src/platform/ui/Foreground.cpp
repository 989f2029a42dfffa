#include "Foreground.h"

#include <QWidget>

namespace Foreground {

void bringForward(QWidget* window)
{
    if (!window)
        return;
    window = window->window();
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    // Through the window handle (QWindow::requestActivate): a request the
    // window manager weighs.
    window->activateWindow();
}

} // namespace Foreground
