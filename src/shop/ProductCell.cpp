/*
 * Lays a shelf tile out from its bottom up: the 100-pixel picture centred on the bottom edge, the
 * price pill 6 above it and the full-width name 6 above that. configure fills the pieces, dims an
 * owned product and lays out again, since the pill's size follows its new text.
 */
#include "ProductCell.h"

#include "ProductStatusView.h"
#include "core/Amounts.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Views.h"
#include "widgets/ShrinkingLabel.h"

namespace {

constexpr int pictureSize = 100;
constexpr int tickSize = 24;

} // namespace

ProductCell::ProductCell(QWidget* parent)
    : QWidget(parent), m_picture(new ImageView(QString(), Images::ContentMode::AspectFit, this)),
      m_name(new ShrinkingLabel(QString(), Fonts::bold(18), Qt::white, this)),
      m_tick(new ImageView(QStringLiteral("images_icon_bought"), Images::ContentMode::AspectFit, this)),
      m_status(new ProductStatusView(this))
{
    setupViews();
}

void ProductCell::setupViews()
{
    m_picture->setObjectName(QStringLiteral("imageView_product"));
    m_name->setObjectName(QStringLiteral("label_name"));
    m_tick->setObjectName(QStringLiteral("imageView_tick"));
    m_status->setObjectName(QStringLiteral("statusView"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setMinimumScaleFactor(0.6);
    // Keeps the tick drawn over the picture it overlaps.
    m_tick->raise();
}

void ProductCell::configure(const Product& product, bool bought)
{
    // One line: a name written over two lines ("High-End\nComputers") reads on one.
    m_name->setText(QString(product.title).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    m_status->setPrice(product.price);
    m_status->setTickVisible(false);
    m_status->setText(QLatin1Char('$') + Amounts::formattedAmount(product.price));
    m_picture->setImage(product.imageName);
    m_tick->setVisible(bought);
    // An owned product's picture and name are drawn at half opacity; the next configure sets both
    // back.
    ui::setAlpha(m_picture, bought ? 0.5 : 1.0);
    ui::setAlpha(m_name, bought ? 0.5 : 1.0);
    layoutContent();
}

bool ProductCell::isShownBought() const
{
    // isHidden reads the tick's own flag, so the answer holds even while the tile itself is off
    // screen.
    return !m_tick->isHidden();
}

void ProductCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void ProductCell::layoutContent()
{
    const int centre = width() / 2;
    const QRect picture(centre - pictureSize / 2, height() - pictureSize, pictureSize, pictureSize);
    m_picture->setGeometry(picture);
    // The tick sits one pixel right of and below the picture's centre. At 160 by 200 the picture
    // starts at (30,100), its QRect centre is (79,149) and the tick's corner (68,138).
    m_tick->setGeometry(picture.center().x() - tickSize / 2 + 1, picture.center().y() - tickSize / 2 + 1,
                        tickSize, tickSize);
    const QSize pill = m_status->sizeHint();
    m_status->setGeometry(centre - pill.width() / 2, picture.top() - 6 - pill.height(), pill.width(),
                          pill.height());
    const int name = m_name->sizeHint().height();
    m_name->setGeometry(0, m_status->y() - 6 - name, width(), name);
}
