/*
 * Draws a price pill: a rounded gradient pill with a pointer image under it, and inside it an
 * optional tick followed by a text. setPrice picks the gradient pair and tints the pointer with
 * the pair's last colour. setText and setTickVisible change the content width, so both call
 * updateGeometry to have sizeHint asked again and lay the children out at once. resizeEvent lays
 * them out again at the new width.
 */
#include "ProductStatusView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace {

// The pill is 26 high; sizeHint adds 4 for the pointer, giving 30.
constexpr int pillHeight = 26;
constexpr int padding = 12;
constexpr int tickWidth = 12;
constexpr int tickHeight = 9;
constexpr int spacing = 4;

} // namespace

ProductStatusView::ProductStatusView(QWidget* parent)
    : QWidget(parent), m_pill(new View(this)),
      m_pointer(new ImageView(QStringLiteral("image_status_bottom"), Images::ContentMode::AspectFit, this)),
      m_tick(new ImageView(QStringLiteral("images_status_tick"), Images::ContentMode::AspectFit, m_pill)),
      m_label(new Label(QString(), Fonts::bold(16), Qt::white, m_pill))
{
    setupViews();
}

void ProductStatusView::setupViews()
{
    // Clicks pass through the pill to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pill->setObjectName(QStringLiteral("view_background"));
    m_pointer->setObjectName(QStringLiteral("imageView_bottom"));
    m_tick->setObjectName(QStringLiteral("imageView_tick"));
    m_label->setObjectName(QStringLiteral("label"));
    // A radius of half the height gives fully round ends.
    m_pill->setCornerRadius(pillHeight / 2.0);
    m_tick->hide();
    // The pill starts with the no-price gradient.
    setPrice(std::nullopt);
}

void ProductStatusView::setPrice(std::optional<qint64> price)
{
    m_price = price;
    const QList<QColor> colors = pillColors();
    m_pill->setGradient(colors, QPointF(0, 0), QPointF(0, 1));
    m_pointer->setTint(pointerColor());
}

QList<QColor> ProductStatusView::pillColors() const
{
    if (m_price)
        return {Color::hex(0xFEB13B), Color::hex(0xD28D24)};
    return {Color::hex(0x595959), Color::hex(0x404040)};
}

QColor ProductStatusView::pointerColor() const
{
    // The last colour is the bottom of the gradient, where the pointer joins the pill.
    return pillColors().constLast();
}

void ProductStatusView::setText(const QString& text)
{
    m_label->setText(text);
    // updateGeometry tells the parent's layout that sizeHint has changed. layoutContent places the
    // children at the current width until a resize follows.
    updateGeometry();
    layoutContent();
}

QString ProductStatusView::text() const
{
    return m_label->text();
}

void ProductStatusView::setTickVisible(bool visible)
{
    m_tick->setVisible(visible);
    updateGeometry();
    layoutContent();
}

QSize ProductStatusView::sizeHint() const
{
    // With the tick shown and a 60-wide label, the width is 12 + 16 + 60 + 12 = 100.
    const int tick = m_tick->isHidden() ? 0 : tickWidth + spacing;
    return {padding + tick + m_label->sizeHint().width() + padding, pillHeight + 4};
}

void ProductStatusView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void ProductStatusView::layoutContent()
{
    m_pill->setGeometry(0, 0, width(), pillHeight);
    // The 9-by-4 pointer is centred under the pill: at width 100, x is 45.
    m_pointer->setGeometry((width() - 9) / 2, pillHeight, 9, 4);
    int x = padding;
    if (!m_tick->isHidden()) {
        // The tick is vertically centred: (26 - 9) / 2 = 8.
        m_tick->setGeometry(x, (pillHeight - tickHeight) / 2, tickWidth, tickHeight);
        x += tickWidth + spacing;
    }
    const QSize text = m_label->sizeHint();
    // The label takes its own preferred size, placed after the tick when one shows, and is centred
    // vertically in the pill.
    m_label->setGeometry(x, (pillHeight - text.height()) / 2, text.width(), text.height());
}
