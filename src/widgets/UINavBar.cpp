#include "widgets/UINavBar.h"

#include "widgets/UIUpdatedDataView.h"
#include "platform/ui/ImageView.h"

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
        QColor fill = QColor(0x35, 0x38, 0x5B, isDown() ? 110 : 64);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 20, 20);
        const QRectF icon(rect().center().x() - 10, rect().center().y() - 10, 20, 20);
        Images::paint(&p, QStringLiteral("images_navItem_back"), icon, Images::ContentMode::AspectFit);
    }
};

} // namespace

UINavBar::UINavBar(QWidget* parent)
    : QWidget(parent), button_back(new RoundBackButton(this)), view_money(new UIUpdatedDataView(DataType::money, this))
{
    makeConstraints();
}

void UINavBar::makeConstraints()
{
    connect(button_back, &QPushButton::clicked, this, [this] {
        if (onDidTappedBack)
            onDidTappedBack();
    });
    // Every new amount can change the badge's width, not only a resize.
    connect(view_money, &UIUpdatedDataView::sizeHintChanged, this, [this] { layoutBadge(); });
    view_money->update();
}

void UINavBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    button_back->setGeometry(16, 20, 40, 40);
    layoutBadge();
}

void UINavBar::layoutBadge()
{
    const int badge = view_money->sizeHint().width();
    view_money->setGeometry(width() - 16 - badge, 20, badge, 40);
}
