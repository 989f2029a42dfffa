/*
 * Draws a rounded button filled with a card's gradient, with a title line and an optional price
 * line stacked in its centre. Its owner calls configure() with a card and a quote. That call picks
 * the gradient, the text colours and the opacity, sets the texts for the quote's outcome, and then
 * lays the lines out again and repaints. resizeEvent() decides which labels are stacked from
 * whether the price is hidden. paintEvent() reads m_colors and the highlight state, so
 * updateHighlight() only has to schedule a repaint.
 */
#include "bank/UIUpgradeButton.h"

#include "bank/CardLook.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Views.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Gap between the title and the price when both are shown; verticalInset is the margin kept above
// and below the whole stack.
constexpr int lineSpacing = 4;
constexpr int verticalInset = 12;

/// The string-table key of the tier named in the title: the tier's word,
/// but "regular" for Classic.
QString titleArgumentKey(Cards::Tier tier)
{
    // The returned key is looked up with Strings::localized in configure, so Classic takes its
    // wording from the "regular" entry.
    return tier == Cards::Tier::Classic ? QStringLiteral("regular") : BankRules::tierWord(tier);
}

} // namespace

// The two fallback colours fill the button until configure() replaces them with the card's
// gradient.
UIUpgradeButton::UIUpgradeButton(QWidget* parent)
    : Button(parent), m_colors({Color::hex(0xD4AF37), Color::hex(0x8F7520)}),
      m_title(new Label(QString(), Fonts::bold(20), Qt::white, this)),
      m_price(new Label(QString(), Fonts::bold(15), Color::hex(0xFFDE74), this))
{
    setupLayout();
}

void UIUpgradeButton::setupLayout()
{
    m_title->setObjectName(QStringLiteral("label_title"));
    m_price->setObjectName(QStringLiteral("label_price"));
    // resizeEvent gives both labels the button's full width, so centre alignment here centres each
    // line horizontally.
    for (Label* label : {m_title, m_price}) {
        label->setAlignment(Qt::AlignCenter);
        makeDecorative(label);
    }
}

QString UIUpgradeButton::priceArgument(Cards::Tier tier)
{
    // Fixed texts: the price reads the same in every language the game has.
    switch (tier) {
    case Cards::Tier::Classic:
        return QStringLiteral("$1,500");
    case Cards::Tier::Gold:
        return QStringLiteral("$2,750");
    case Cards::Tier::Platinum:
        return QStringLiteral("$10,000");
    case Cards::Tier::Black:
        return QStringLiteral("$50,000");
    case Cards::Tier::Private:
        return QStringLiteral("$250,000");
    }
    // The switch returns for every listed tier, so this empty text is reached only by a tier value
    // outside them.
    return QString();
}

// The pair is chosen by tier first, then by comparing colourIndex with that tier's enum values.
// For example, a Platinum card whose index equals Cards::Platinum::gray gets the gray pair, and
// any other Platinum colour gets the white-title pair.
UIUpgradeButton::TextColours UIUpgradeButton::textColours(const Card& card)
{
    const int colour = card.colourIndex();
    switch (card.tier()) {
    case Cards::Tier::Gold:
        if (colour == int(Cards::Gold::rose))
            return {Color::hex(0x7E4F4D), Color::hex(0x9B716F)};
        if (colour == int(Cards::Gold::gold))
            return {Qt::white, Color::hex(0x584812)};
        return {Qt::white, Color::hex(0xEED173)};
    case Cards::Tier::Platinum:
        if (colour == int(Cards::Platinum::light))
            return {Color::hex(0x203956), Color::hex(0x39495D)};
        if (colour == int(Cards::Platinum::gray))
            return {Color::hex(0x837A7A), Color::hex(0x817B7B)};
        return {Qt::white, Color::hex(0x8F8F8F)};
    case Cards::Tier::Private:
        // The light card is white all over: white and pale yellow would not
        // show on it.
        if (colour == int(Cards::Private::light))
            return {CardLook::titleColour(card), Color::hex(0x7A6420)};
        return {Qt::white, Color::hex(0xFFDE74)};
    case Cards::Tier::Classic:
    case Cards::Tier::Black:
        break;
    }
    return {Qt::white, Color::hex(0xFFDE74)};
}

void UIUpgradeButton::configure(const Card& card, const BankRules::Take& quote, bool showsAds)
{
    m_colors = CardLook::gradient(card);
    // Dimming applies only without ads: a Short outcome gives 0.5 and any other outcome gives 1.0.
    // With showsAds the labels keep whatever alpha they already had.
    if (!showsAds) {
        const qreal alpha = quote.outcome == BankRules::Take::Outcome::Short ? 0.5 : 1.0;
        ui::setAlpha(m_title, alpha);
        ui::setAlpha(m_price, alpha);
    }
    const TextColours colours = textColours(card);
    m_title->setTextColor(colours.title);
    m_price->setTextColor(colours.price);

    // An Updated outcome hides the price, so the next resize stacks the title alone.
    if (quote.outcome == BankRules::Take::Outcome::Updated) {
        m_title->setText(Strings::localized(QStringLiteral("customize")));
        m_price->setText(QString());
        m_price->hide();
    } else {
        // For example, a Classic card localises "regular", fills it into "upgrade" and upper-cases
        // the result. The price line fills "forPrice" with "$1,500"; with showsAds and
        // rewardedAdsCount 3 it gains the fixed English suffix " or 3 ads".
        const QString tierTitle = Strings::localized(titleArgumentKey(card.tier()));
        m_title->setText(Strings::fill(Strings::localized(QStringLiteral("upgrade")), tierTitle).toUpper());
        QString price =
            Strings::fill(Strings::localized(QStringLiteral("forPrice")), priceArgument(card.tier()));
        if (showsAds)
            price +=
                QStringLiteral(" or ") + QString::number(card.rewardedAdsCount()) + QStringLiteral(" ads");
        m_price->setText(price);
        m_price->show();
    }
    // Relays the stack, because price visibility and label heights may have changed; the null
    // event makes resizeEvent skip the base handler.
    resizeEvent(nullptr);
    update();
}

QString UIUpgradeButton::title() const
{
    return m_title->text();
}

QString UIUpgradeButton::priceText() const
{
    return m_price->text();
}

bool UIUpgradeButton::showsPrice() const
{
    return !m_price->isHidden();
}

qreal UIUpgradeButton::linesAlpha() const
{
    // Reads the title alone; configure always sets both labels to the same alpha.
    return ui::alpha(m_title);
}

void UIUpgradeButton::resizeEvent(QResizeEvent* event)
{
    if (event)
        Button::resizeEvent(event);
    // The lines stand as one centred stack between the 12-point insets.
    const QList<Label*> lines =
        m_price->isHidden() ? QList<Label*>{m_title} : QList<Label*>{m_title, m_price};
    int stack = 0;
    for (Label* line : lines)
        stack += line->sizeHint().height();
    // With one line the spacing term is zero.
    stack += lineSpacing * int(lines.size() - 1);
    const int room = height() - 2 * verticalInset;
    // Worked example: label heights 24 and 18 with a height of 80 give stack 46 and room 56, so y
    // = 12 + 5 = 17. The title is placed at 17 and the price at 45. When the stack exceeds the
    // room, y stays at 12 and the lines run past the bottom inset.
    int y = verticalInset + std::max(0, (room - stack) / 2);
    for (Label* line : lines) {
        const int h = line->sizeHint().height();
        line->setGeometry(0, y, width(), h);
        y += h + lineSpacing;
    }
}

void UIUpgradeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres inside the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(bounds, cornerRadius, cornerRadius);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, m_colors.value(0));
    // value(1, value(0)) falls back to the first colour when the list holds only one.
    fill.setColorAt(1, m_colors.value(1, m_colors.value(0)));
    painter.fillPath(outline, fill);
    // While pressed, a translucent black layer darkens the fill.
    if (isHighlighted())
        painter.fillPath(outline, QColor(0, 0, 0, 40));
    painter.setPen(QPen(QColor(255, 255, 255, int(0.15 * 255)), 1));
    painter.drawPath(outline);
}
