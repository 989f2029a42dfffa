/*
 * Builds a translucent badge whose width follows the text of its current total. The money type
 * shows the total money and adds a 14-point top-up mark after the text; the subscribers type shows
 * the subscriber count. update() reads the total from StorageManager, lays the children out again
 * and emits sizeHintChanged only when the computed size differs from the one before, so the host
 * resizes the badge only then.
 */
#include "widgets/UIUpdatedDataView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "core/Amounts.h"
#include "core/StorageManager.h"

UIUpdatedDataView::UIUpdatedDataView(DataType type, QWidget* parent)
    : View(parent), imageView_icon(new ImageView(this)), label(new Label(this)), button_topUp(nullptr),
      m_type(type)
{
    setupViews();
    update();
}

void UIUpdatedDataView::setupViews()
{
    setBackgroundColor(Color::hex(0x1D1F3A, 0.25));
    setCornerRadius(20);
    // Three corners are rounded; the bottom-left one stays square.
    setMaskedCorners(TopLeft | TopRight | BottomRight);
    label->setFont(Fonts::bold(18));
    label->setTextColor(Qt::white);
    if (m_type == DataType::money) {
        button_topUp = new ImageView(QStringLiteral("images_button_topUp_blue"), Images::ContentMode::AspectFit, this);
        button_topUp->setTint(QColor(Qt::white));
    }
}

void UIUpdatedDataView::update()
{
    // Taken before the new text so a change of width can be detected afterwards.
    const QSize before = sizeHint();
    if (m_type == DataType::money)
        label->setText(Amounts::moneyBadgeText(StorageManager::shared().totalMoney()));
    else
        label->setText(Amounts::subscribersBadgeText(StorageManager::shared().subscribers()));
    imageView_icon->setImage(m_type == DataType::money ? QStringLiteral("images_icon_money_new")
                                                       : QStringLiteral("images_icon_subscribers"));
    updateGeometry();
    // Laying out at once places the new text and the top-up mark even when the size, and so the
    // host's geometry, stays the same.
    layoutSubviews();
    if (sizeHint() != before)
        Q_EMIT sizeHintChanged();
}

QSize UIUpdatedDataView::sizeHint() const
{
    const int text = label->sizeHint().width();
    if (m_type == DataType::money)
        return QSize(10 + 26 + 8 + text + 6 + 14 + 14, 40);
    return QSize(10 + 26 + 8 + text + 16, 40);
}

void UIUpdatedDataView::layoutSubviews()
{
    const int midY = height() / 2;
    imageView_icon->setGeometry(10, midY - 13, 26, 26);
    const QSize text = label->sizeHint();
    label->setGeometry(10 + 26 + 8, midY - text.height() / 2, text.width(), text.height());
    if (button_topUp)
        button_topUp->setGeometry(label->geometry().right() + 1 + 6, midY - 7, 14, 14);
}
