/*
 * Builds one business plan page: a rounded, bordered panel holding the name, bank, limit caption,
 * limit and button, with the card view as a sibling drawn over the panel's top edge. `configure`
 * fills everything from a Card and lays it out again at once. `resizeEvent` places every child
 * from the cell's own width and height, so the page scales with the carousel that sizes it.
 */
#include "bank/BusinessPlanCell.h"

#include "bank/UIBankCardView.h"
#include "core/Amounts.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/UIDefaultButton.h"

#include <cmath>

namespace {

// Maps a tier to the string key localised for the bank line; a value outside the five tiers falls
// back to the Classic key.
QString bankKey(Cards::Tier tier)
{
    switch (tier) {
    case Cards::Tier::Classic:
        return QStringLiteral("bank_local");
    case Cards::Tier::Gold:
        return QStringLiteral("bank_city");
    case Cards::Tier::Platinum:
        return QStringLiteral("bank_national");
    case Cards::Tier::Black:
        return QStringLiteral("bank_worldwide");
    case Cards::Tier::Private:
        return QStringLiteral("private");
    }
    return QStringLiteral("bank_local");
}

} // namespace

// The labels and button are children of the panel, so their geometry is panel-relative; the card
// is a child of the cell so it can extend past the panel. It shows Classic blue until `configure`
// runs.
BusinessPlanCell::BusinessPlanCell(QWidget* parent)
    : QWidget(parent), m_panel(new View(this)),
      m_card(new UIBankCardView(CreditCard{Cards::Classic::blue}, this)),
      m_name(new Label(QString(), Fonts::bold(17), Qt::white, m_panel)),
      m_bank(new Label(QString(), Fonts::bold(16), Color::hex(0xFFFFFF, 0.6), m_panel)),
      m_limitCaption(new Label(Strings::localized(QStringLiteral("credit_limit")), Fonts::bold(16),
                               Color::hex(0xA2A3A8), m_panel)),
      m_limit(new Label(QStringLiteral("$0"), Fonts::bold(17), Qt::white, m_panel)),
      m_learn(new UIDefaultButton(m_panel))
{
    m_panel->setObjectName(QStringLiteral("view_background"));
    m_card->setObjectName(QStringLiteral("view_card"));
    m_name->setObjectName(QStringLiteral("label_name"));
    m_bank->setObjectName(QStringLiteral("label_bank"));
    m_limit->setObjectName(QStringLiteral("label_limit"));
    m_learn->setObjectName(QStringLiteral("button_learn"));
    m_panel->setCornerRadius(12);
    m_panel->setBorder(1, Color::hex(0xFFFFFF, 0.1));
    m_learn->setTitle(Strings::localized(QStringLiteral("learnMore")).toUpper());
    // The card overhangs the panel and is not clipped by it.
    m_card->raise();
    connect(m_learn, &UIDefaultButton::clicked, this, &BusinessPlanCell::didTapPlan);
}

// A value outside the five tiers gets the Classic colours.
BusinessPlanCell::ButtonColours BusinessPlanCell::buttonColours(Cards::Tier tier)
{
    switch (tier) {
    case Cards::Tier::Classic:
        return {Color::hex(0x3174FF), Color::hex(0x204EAE), Color::hex(0x1E5AD7)};
    case Cards::Tier::Gold:
        return {Color::hex(0xD4AF37), Color::hex(0xBC9A2C), Color::hex(0xC6A32F)};
    case Cards::Tier::Platinum:
        return {Color::hex(0x252525), Color::hex(0x000000), Color::hex(0x1C1919)};
    case Cards::Tier::Black:
        return {Color::hex(0x2E2D2D), Color::hex(0x000000), Color::hex(0x1C1919)};
    case Cards::Tier::Private:
        return {Color::hex(0xAFB2B6), Color::hex(0x9499A0), Color::hex(0x9B9FA6)};
    }
    return {Color::hex(0x3174FF), Color::hex(0x204EAE), Color::hex(0x1E5AD7)};
}

void BusinessPlanCell::configure(const Card& plan)
{
    m_plan = plan;
    m_card->setType(CreditCard{plan});
    m_name->setText(plan.title());
    m_bank->setText(Strings::localized(bankKey(plan.tier())));
    m_limit->setText(QStringLiteral("$") + Amounts::formattedAmount(plan.creditLimit()));
    const ButtonColours colours = buttonColours(plan.tier());
    m_learn->setMainColour(colours.main);
    m_learn->setBackgroundColour(colours.background);
    m_learn->setHighlightedColour(colours.highlighted);
    // Called directly so that the new texts' size hints take effect now; otherwise the labels
    // would keep their old widths until the next real resize.
    resizeEvent(nullptr);
}

void BusinessPlanCell::resizeEvent(QResizeEvent* event)
{
    // A null event comes from `configure`, and the base class is not given it.
    if (event)
        QWidget::resizeEvent(event);
    // Example, a 400×700 cell: the panel is 296 wide and its top is 700/2 + 24 − 180 = 194, so its
    // 360-pixel height is centred 24 below the cell's middle. The card sits at x 72, y 170, 256
    // wide and round(296/1.8) = 164 high, overhanging the panel top by 24.
    const int panelWidth = std::max(0, width() - 104);
    const int panelTop = height() / 2 + 24 - 180;
    m_panel->setGeometry(52, panelTop, panelWidth, 360);
    const int cardWidth = std::max(0, panelWidth - 40);
    m_card->setGeometry(72, panelTop - 24, cardWidth, int(std::round(panelWidth / 1.8)));

    const int inner = std::max(0, panelWidth - 40);
    // Each label is as wide as its text but no wider than the panel's inner width. The returned
    // value is its bottom edge, so the labels stack from 156 down.
    auto place = [inner](Label* label, int top) {
        label->setGeometry(20, top, std::min(inner, label->sizeHint().width()), label->sizeHint().height());
        return top + label->sizeHint().height();
    };
    int y = place(m_name, 156) + 2;
    y = place(m_bank, y) + 16;
    y = place(m_limitCaption, y) + 2;
    place(m_limit, y);
    // The button is pinned to the panel bottom: 360 − 20 − 47 = 293.
    m_learn->setGeometry(20, 360 - 20 - 47, inner, 47);
}
