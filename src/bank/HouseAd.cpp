#include "bank/HouseAd.h"

#include "bank/HouseAdPanel.h"

#include <QWidget>

HouseAd::~HouseAd()
{
    delete m_panel.data();
}

bool HouseAd::show(QWidget* from, QString* error)
{
    QWidget* window = from->window();
    if (!window->isVisible()) {
        *error = QStringLiteral("the screen to show the ad on is not shown");
        return false;
    }
    m_panel = new HouseAdPanel(window);
    connect(m_panel, &HouseAdPanel::watched, this, &HouseAd::earnReward);
    connect(m_panel, &HouseAdPanel::closeTapped, this, [this] {
        // The panel goes before anyone hears of it: a screen that reacts to
        // the close by showing the next ad must find the window free.
        m_panel->leave();
        m_panel = nullptr;
        finishShowing();
    });
    return true;
}
