#include "story/GameLogoCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "core/Answers.h"
#include "core/StorageManager.h"
#include "widgets/UIDefaultButton.h"

GameLogoCell::GameLogoCell(QWidget* parent)
    : QWidget(parent), view_background(new View(this)),
      imageView_logo(new ImageView(QString(), Images::ContentMode::AspectFit, view_background)),
      button_buy(new UIDefaultButton(view_background))
{
    view_background->setBackgroundColor(Qt::white);
    view_background->setCornerRadius(16);
    connect(button_buy, &QAbstractButton::clicked, this, [this] {
        if (onDidTappedBuy)
            onDidTappedBuy();
    });
}

void GameLogoCell::configure(const Link& link)
{
    // A new card starts without a picture, so it never shows an earlier one.
    if (const auto image = Answers::cardImage(link, StorageManager::shared().company()))
        imageView_logo->setImage(*image);
    else
        imageView_logo->setImage(QString());
    button_buy->setTitle(Answers::buyTitle(link));
}

void GameLogoCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    view_background->setGeometry(20, 5, width() - 40, height() - 10);
    const QRect card = view_background->rect();
    imageView_logo->setGeometry(16, 16, card.width() - 32, card.height() - 16 - 40);
    button_buy->setGeometry(12, card.height() - 12 - 53, card.width() - 24, 53);
}
