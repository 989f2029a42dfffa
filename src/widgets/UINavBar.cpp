/*
 * Lays out the top bar's two children in its resize handler: a circular back button 16 points from
 * the left and a money badge 16 points from the right, both 40 points tall and 20 points down. The
 * badge is placed again whenever it reports a new size hint, so its width always follows its
 * amount.
 */
#include "widgets/UINavBar.h"

#include "platform/ui/ImageView.h"
#include "widgets/DataView.h"

#include <QPainter>
#include <QPushButton>

namespace {

// The round translucent back button with its chevron.
class RoundBackButton : public QPushButton {
public:
    explicit RoundBackButton(QWidget* parent) : QPushButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFlat(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The translucent fill grows more opaque while the button is held down (alpha 110 against
        // 64).
        QColor fill = QColor(0x35, 0x38, 0x5B, isDown() ? 110 : 64);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // A radius of 20 on the 40-by-40 frame set in resizeEvent makes the button a circle.
        p.drawRoundedRect(QRectF(rect()), 20, 20);
        const QRectF icon(rect().center().x() - 10, rect().center().y() - 10, 20, 20);
        Images::paint(&p, QStringLiteral("images_navItem_back"), icon, Images::ContentMode::AspectFit);
    }
};

} // namespace

UINavBar::UINavBar(QWidget* parent)
    : QWidget(parent), m_back(new RoundBackButton(this)),
      m_money(new DataView(DataType::money, DataView::Style::NavBar, this))
{
    makeConstraints();
}

void UINavBar::makeConstraints()
{
    m_back->setObjectName(QStringLiteral("button_back"));
    m_money->setObjectName(QStringLiteral("view_money"));
    connect(m_back, &QPushButton::clicked, this, &UINavBar::backTapped);
    // Every new amount can change the badge's width, not only a resize.
    connect(m_money, &DataView::sizeHintChanged, this, [this] { layoutBadge(); });
}

void UINavBar::setMoney(qint64 total)
{
    m_money->setValue(total);
}

void UINavBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_back->setGeometry(16, 20, 40, 40);
    layoutBadge();
}

void UINavBar::layoutBadge()
{
    const int badge = m_money->sizeHint().width();
    // The badge's right edge stays 16 points from the bar's edge: in a 375-wide bar a 120-wide
    // badge starts at x = 239.
    m_money->setGeometry(width() - 16 - badge, 20, badge, 40);
}
