#include "bank/BankChain.h"

#include "platform/ui/Color.h"
#include "platform/ui/Screen.h"

#include <QPainter>

bool BankChain::dismissOnce(Screen* screen)
{
    if (!screen)
        return false;
    Screen* presenter = screen->presentingScreen();
    // Asked of the presenter, dismiss() would close whatever it presents now;
    // asked of a screen no longer presented, it would close its presenter.
    if (!presenter || presenter->presentedScreen() != screen)
        return false;
    presenter->dismiss(true);
    return true;
}

void BankChain::paintBackground(QWidget* screen)
{
    QPainter painter(screen);
    QLinearGradient fill(0, 0, 0, screen->height());
    fill.setColorAt(0, Color::hex(0x1D212F));
    fill.setColorAt(1, Color::hex(0x08090D));
    painter.fillRect(screen->rect(), fill);
}
