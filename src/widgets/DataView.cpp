#include "widgets/DataView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "core/Amounts.h"
#include "core/StorageManager.h"

DataView::DataView(ValueDataType type, QWidget* parent)
    : QWidget(parent), imageView_icon(new ImageView), view_background(new View), label(new Label),
      imageView_add(new ImageView(QStringLiteral("images_icon_addUp"))), m_type(type)
{
    makeConstraints();
    imageView_add->setVisible(type == ValueDataType::money);
}

void DataView::makeConstraints()
{
    view_background->setParent(this);
    view_background->setBackgroundColor(Color::hex(0x11131D));
    view_background->setCornerRadius(15);
    imageView_icon->setParent(this);
    imageView_icon->setImage(m_type == ValueDataType::money ? QStringLiteral("images_icon_money")
                                                            : QStringLiteral("images_icon_subscribers"));
    label->setParent(this);
    label->setFont(Fonts::extraBold(20));
    label->setTextColor(Color::hex(0xB8E986));
    imageView_add->setParent(this);
    update();
}

void DataView::update()
{
    StorageManager& state = StorageManager::shared();
    label->setText(m_type == ValueDataType::money ? Amounts::moneyBadgeText(state.totalMoney())
                                                  : Amounts::subscribersBadgeText(state.subscribers()));
    label->adjustSize();
    label->move(41, (height() - label->height()) / 2);
}

void DataView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int midY = height() / 2;
    view_background->setGeometry(0, midY - 15, width(), 30);
    imageView_icon->setGeometry(0, midY - 21, 35, 42);
    label->adjustSize();
    label->move(35 + 6, midY - label->height() / 2);
    imageView_add->setGeometry(width() - 7 - 16, midY - 8, 16, 16);
}
