#include "bank/BankScreen.h"

#include "bank/UITopUpController.h"
#include "core/Game.h"
#include "platform/ui/Color.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/Images.h"
#include "widgets/DataView.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int backTop = 24;
constexpr int backLeft = 20;
constexpr int moneyRight = 16;
constexpr int moneyHeight = 40;
} // namespace

BankScreen::BankScreen(Game& game, QWidget* parent)
    : Screen(parent), m_game(game),
      m_back(new ImageButton(QStringLiteral("images_circularButton_back"), this)),
      m_money(new DataView(DataType::money, DataView::Style::NavBar, this))
{
    m_back->setObjectName(QStringLiteral("button_back"));
    m_money->setObjectName(QStringLiteral("view_money"));
    connect(m_back, &ImageButton::clicked, this, &BankScreen::goBack);
    Gestures::onTap(m_money, [this] {
        if (!presentedScreen())
            UITopUpController::presentOn(this, m_game, false);
    });
    connect(m_money, &DataView::sizeHintChanged, this, [this] { layoutSubviews(); });
    connect(&m_game, &Game::changed, this, &BankScreen::showMoney);
    showMoney();
    // Esc closes the screen; it takes the keyboard whenever it appears.
    setFocusPolicy(Qt::StrongFocus);
}

int BankScreen::moneyBottom() const
{
    return m_money->geometry().bottom() + 1;
}

void BankScreen::showMoney()
{
    m_money->setValue(m_game.money());
}

void BankScreen::viewDidAppear(bool)
{
    // A top-up screen over this one may have gone with the money changed.
    showMoney();
    setFocus(Qt::OtherFocusReason);
}

void BankScreen::layoutSubviews()
{
    const QSize back = Images::naturalSize(m_back->image()).toSize();
    m_back->setGeometry(QRect(QPoint(backLeft, safeArea().top() + backTop), back));
    const int badgeWidth = m_money->sizeHint().width();
    // Centred on the back button.
    const int top = m_back->y() + (m_back->height() - moneyHeight) / 2;
    m_money->setGeometry(width() - moneyRight - badgeWidth, top, badgeWidth, moneyHeight);
}

void BankScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, Color::hex(topColour));
    gradient.setColorAt(1, Color::hex(bottomColour));
    painter.fillRect(rect(), gradient);
}

void BankScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        goBack();
        return;
    }
    Screen::keyPressEvent(event);
}

void BankScreen::goBack()
{
    if (m_goingBack || presentedScreen())
        return;
    m_goingBack = true;
    // A screen presented over its presenter gives it no appearance hooks:
    // the keyboard is handed back here, so that Esc goes on working.
    QPointer<Screen> presenter = presentingScreen();
    dismiss(true, [presenter] {
        if (presenter)
            presenter->setFocus(Qt::OtherFocusReason);
    });
}
