/*
 * Lays out one row of the other-games list: a logo on the left, the title and subtitle stacked to
 * its right, and an install pill running under both. The constructor creates and styles the
 * children with empty texts, and configure fills them in from a MoreGames. resizeEvent places
 * everything from the current width, taking label heights from heightFor so long texts wrap.
 */
#include "OtherGameCell.h"

#include "MoreGames.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

#include <algorithm>

namespace {

constexpr int margin = 16;
constexpr int logoTop = 8;
constexpr int logoSize = 80;
constexpr int subtitleGap = 4;
constexpr int installGap = 14;
constexpr int installHeight = 50;

} // namespace

OtherGameCell::OtherGameCell(QWidget* parent)
    : QWidget(parent), imageView_logo(new ImageView(this)),
      label_title(new Label(QString(), Fonts::bold(17), Qt::white, this)),
      label_subtitle(new Label(QString(), Fonts::medium(14), Color::hex(0xFFFFFF, 0.7), this)),
      view_install(new View(this)),
      label_install(new Label(Strings::localized(QStringLiteral("install")), Fonts::bold(16), Qt::white, view_install))
{
    imageView_logo->setObjectName(QStringLiteral("imageView_logo"));
    label_title->setObjectName(QStringLiteral("label_title"));
    label_subtitle->setObjectName(QStringLiteral("label_subtitle"));
    view_install->setObjectName(QStringLiteral("view_install"));
    label_install->setObjectName(QStringLiteral("label_install"));
    imageView_logo->setContentMode(Images::ContentMode::AspectFill);
    imageView_logo->setCornerRadius(20);
    label_title->setNumberOfLines(0);
    label_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_subtitle->setNumberOfLines(0);
    label_subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view_install->setCornerRadius(6);
    view_install->setGradient({Color::hex(0x479964), Color::hex(0x398353)}, QPointF(0.5, 0), QPointF(0.5, 1));
    label_install->setAlignment(Qt::AlignCenter);
    // A tap on the pill is a tap on the row, which opens the store page.
    ui::setUserInteractionEnabled(view_install, false);
}

void OtherGameCell::configure(const MoreGames& game)
{
    // The row's object name becomes the game's identifier, for example "tidewell".
    setObjectName(game.identifier());
    imageView_logo->setImage(game.imageName());
    label_title->setText(game.title());
    label_subtitle->setText(game.subtitle());
}

void OtherGameCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    imageView_logo->setGeometry(margin, logoTop, logoSize, logoSize);
    const int textLeft = margin + logoSize + margin;
    // textLeft is 16 + 80 + 16 = 112, so any row narrower than 128 pixels gets a text width of 0
    // rather than a negative one.
    const int textWidth = std::max(0, width() - textLeft - margin);
    // The subtitle is placed under the title's wrapped height, so a two-line title pushes the
    // subtitle down.
    const int titleHeight = label_title->heightFor(textWidth);
    label_title->setGeometry(textLeft, logoTop, textWidth, titleHeight);
    label_subtitle->setGeometry(textLeft, logoTop + titleHeight + subtitleGap, textWidth,
                                label_subtitle->heightFor(textWidth));
    // The pill's top is 8 + 80 + 14 = 102 and its bottom 152, inside the 160-pixel rowHeight.
    const int installTop = logoTop + logoSize + installGap;
    // The pill's width works out to width - 2 * margin, so a 375-pixel row gets a 343-pixel pill
    // starting at x = 16.
    view_install->setGeometry(margin, installTop, textLeft + textWidth - margin, installHeight);
    label_install->setGeometry(view_install->rect());
}
