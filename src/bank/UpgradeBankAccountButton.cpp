/*
 * Builds a pressable slab from two rounded views: an edge that fills the button and a face that
 * stops m_frontBottomInset pixels above the bottom. An icon and title row is centred over both.
 * configure() picks the title and the two colours from a card. setTitle and setImage relay the row
 * straight away. updateHighlight() animates the face's bottom through Animator under the key
 * "highlight". While that animation runs, resizeEvent leaves the face alone so the two do not set
 * it against each other.
 */
#include "bank/UpgradeBankAccountButton.h"

#include "bank/CardLook.h"
#include "core/Amounts.h"
#include "platform/Strings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// These colours show only until configure() replaces them with the card's gradient.
UpgradeBankAccountButton::UpgradeBankAccountButton(QWidget* parent)
    : Button(parent), m_background(new View(this)), m_front(new View(this)), m_icon(new ImageView(this)),
      m_label(new Label(QString(), Fonts::extraBold(20), Qt::white, this))
{
    m_background->setObjectName(QStringLiteral("view_background"));
    m_front->setObjectName(QStringLiteral("view_front"));
    m_icon->setObjectName(QStringLiteral("imageView_icon"));
    m_label->setObjectName(QStringLiteral("label"));
    m_background->setBackgroundColor(Color::hex(0x655213));
    m_background->setCornerRadius(cornerRadius);
    m_front->setBackgroundColor(Color::hex(0x997D22));
    m_front->setCornerRadius(cornerRadius);
    m_icon->setContentMode(Images::ContentMode::AspectFit);
    // The icon stays hidden until setImage receives a non-empty name.
    m_icon->setVisible(false);
    for (QWidget* part : {static_cast<QWidget*>(m_background), static_cast<QWidget*>(m_front),
                          static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_label)})
        makeDecorative(part);
    // The edge goes to the back, and the face sits directly under the icon; the label, created
    // after the icon, stays above both.
    m_background->lower();
    m_front->stackUnder(m_icon);
}

void UpgradeBankAccountButton::setTitle(const QString& title)
{
    m_label->setText(title);
    // The label's width comes from its size hint, so a new text needs the row laid out again.
    layoutRow();
}

QString UpgradeBankAccountButton::title() const
{
    return m_label->text();
}

void UpgradeBankAccountButton::setImage(const QString& name)
{
    m_icon->setImage(name);
    m_icon->setVisible(!name.isEmpty());
    layoutRow();
}

QString UpgradeBankAccountButton::image() const
{
    // Reports an empty name whenever the icon is hidden, even if an image was set on it earlier.
    return m_icon->isVisibleTo(this) ? m_icon->image() : QString();
}

void UpgradeBankAccountButton::configure(const Card& card, bool isOwned, std::optional<Cards::Tier> heldTier)
{
    setImage(QString());
    // Everyone holds a Classic card, so holding one makes no Classic card free.
    const bool owned = isOwned || (heldTier && *heldTier != Cards::Tier::Classic && *heldTier == card.tier());
    const QString title = owned ? Strings::localized(QStringLiteral("customize"))
                                : Strings::fill(Strings::localized(QStringLiteral("upgrade_price")),
                                                QStringLiteral("$") + Amounts::formattedAmount(card.price()));
    setTitle(title.toUpper());
    const QList<QColor> colours = CardLook::gradient(card);
    // The face takes the gradient's first colour and the edge its last, so a one-colour gradient
    // makes both slabs the same colour.
    m_front->setBackgroundColor(colours.first());
    m_background->setBackgroundColor(colours.last());
    m_label->setTextColor(CardLook::titleColour(card));
}

QColor UpgradeBankAccountButton::faceColour() const
{
    return m_front->backgroundColor();
}

QColor UpgradeBankAccountButton::edgeColour() const
{
    return m_background->backgroundColor();
}

QColor UpgradeBankAccountButton::titleColour() const
{
    return m_label->textColor();
}

void UpgradeBankAccountButton::resizeEvent(QResizeEvent* event)
{
    Button::resizeEvent(event);
    m_background->setGeometry(rect());
    if (!Animator::shared().isRunning(this, QStringLiteral("highlight")))
        m_front->setGeometry(0, 0, width(), height() - m_frontBottomInset);
    layoutRow();
}

// The row is centred on the whole button, not on the face, so that it stays
// put while the face sinks.
void UpgradeBankAccountButton::layoutRow()
{
    const bool withIcon = !m_icon->isHidden();
    const int room = width() - (withIcon ? iconSize + iconSpacing : 0);
    // Example: width 200 with an icon gives a room of 200 − 32 = 168. A 120-pixel label then makes
    // a row of 152, so x = 24, the icon sits at 24 and the label at 56.
    const int textWidth = qMax(0, qMin(m_label->sizeHint().width(), room));
    const int rowWidth = textWidth + (withIcon ? iconSize + iconSpacing : 0);
    int x = (width() - rowWidth) / 2;
    if (withIcon) {
        m_icon->setGeometry(x, (height() - iconSize) / 2, iconSize, iconSize);
        x += iconSize + iconSpacing;
    }
    m_label->setGeometry(x, 0, textWidth, height());
}

void UpgradeBankAccountButton::updateHighlight()
{
    // Pressed, the inset is 0 and the face reaches the bottom; released, it is edge, leaving a
    // 4-pixel strip.
    m_frontBottomInset = isHighlighted() ? 0 : edge;
    // The animation starts from the face's current bottom, so a press during a running animation
    // continues from where the face is. The −1 matches QRect::bottom(); for example, height 50
    // released gives bottom 45, a face 46 pixels tall.
    const int fromBottom = m_front->geometry().bottom();
    const int toBottom = height() - m_frontBottomInset - 1;
    Animator::shared().animate(this, QStringLiteral("highlight"), highlightSeconds,
                               [this, fromBottom, toBottom](double t) {
                                   const int bottom = qRound(fromBottom + (toBottom - fromBottom) * t);
                                   // The point-pair QRect is inclusive, hence width() − 1, and
                                   // width() is read on each step so it follows resizes.
                                   m_front->setGeometry(QRect(QPoint(0, 0), QPoint(width() - 1, bottom)));
                               });
}
