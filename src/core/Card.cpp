/*
 * Describes the fifteen credit cards from two constant tables. A Card holds only a tier and a
 * colour index, and every accessor looks its value up by those two numbers: tier-wide facts in
 * tiers, per-colour facts in colours. all builds the fifteen cards once, and fromId finds one by
 * comparing identifiers built from both tables. Titles and descriptions go through
 * Strings::localized on each call, so they follow the current string table.
 */
#include "core/Card.h"

#include "platform/Strings.h"

namespace {

// Facts that every colour of a tier shares; price and rewardedAds feed BankRules' quote and its ad
// counter.
struct TierInfo {
    const char* word; // the identifier's first half
    const char* titleKey;
    const char* descriptionKey;
    qint64 creditLimit;
    double cashback;
    qint64 price;
    qint64 rewardedAds;
};

// The Classic tier's keys say "regular", not "classic".
constexpr std::array<TierInfo, 5> tiers = {{
    {"classic", "user_regular", "regular_description", 500, 0, 1500, 10},
    {"gold", "user_gold", "gold_description", 3500, 0, 2750, 15},
    {"platinum", "user_platinum", "platinum_description", 25000, 0.5, 10000, 35},
    {"black", "user_black", "black_description", 150000, 2, 50000, 75},
    {"private", "user_private", "private_description", 500000, 5, 250000, 150},
}};

// Per-colour facts; each row's order must match that tier's colour enum (Gold: white, rose, gold),
// because Card stores the enumerator's value as the column.
struct ColourInfo {
    const char* name;
    const char* image;
    const char* preview;
    quint32 from;
    quint32 to;
};

// Picture names do not always follow colour names; they are asset names.
constexpr std::array<std::array<ColourInfo, 3>, 5> colours = {{
    {{
        {"blue", "images_card_classic_blue", "images_creditCard_preview_blue", 0x3174FF, 0x1349BA},
        {"green", "images_card_classic_green", "images_creditCard_preview_green", 0x3DC896, 0x53AA54},
        {"red", "images_card_classic_red", "images_creditCard_preview_red", 0xFF6E67, 0xA60A03},
    }},
    {{
        {"white", "images_card_gold_dark", "images_creditCard_preview_white", 0xD4AF37, 0x8F7520},
        {"rose", "images_card_gold_pink", "images_creditCard_preview_rose", 0xF7CAC9, 0xCD9997},
        {"gold", "images_card_gold_gold", "images_creditCard_preview_gold", 0xBE9D30, 0x8F7520},
    }},
    {{
        {"dark", "images_card_platinum_dark", "images_creditCard_preview_dark", 0x252525, 0x1D1D1D},
        {"light", "images_card_platinum_white", "images_creditCard_preview_light", 0xA0B2C6, 0x657588},
        {"gray", "images_card_platinum_light", "images_creditCard_preview_gray", 0xE3E3E3, 0x9A9A9A},
    }},
    {{
        {"dark", "images_card_black_dark", "images_creditCard_preview_blackDark", 0x2E2D2D, 0x1C1C1C},
        {"deepBlue", "images_card_black_blue", "images_creditCard_preview_blackDeepBlue", 0x151822,
         0x1D2541},
        {"black", "images_card_black_black", "images_creditCard_preview_black", 0x000000, 0x000000},
    }},
    {{
        {"light", "images_card_private_light", "images_creditCard_preview_privateLight", 0xFFFFFF,
         0xFFFFFF},
        {"dark", "images_card_private_dark", "images_creditCard_preview_privateDark", 0x000000, 0x000000},
        {"gold", "images_card_private_gold", "images_creditCard_preview_privateGold", 0xF7CAC9, 0xF7CAC9},
    }},
}};

// Indexes by the enum's numeric value, so tiers must list Classic to Private in enum order.
const TierInfo& tierInfo(Cards::Tier tier)
{
    return tiers[size_t(tier)];
}

} // namespace

const QList<Card>& Card::all()
{
    // A function-local static, built on the first call and shared afterwards; the loop bounds 5
    // and 3 match the two tables' sizes.
    static const QList<Card> cards = [] {
        QList<Card> list;
        for (int tier = 0; tier < 5; ++tier) {
            for (int colour = 0; colour < 3; ++colour)
                list.append(Card(Cards::Tier(tier), colour));
        }
        return list;
    }();
    return cards;
}

std::optional<Card> Card::fromId(const QString& id)
{
    // A linear scan of fifteen that builds each identifier to compare; "gold-rose" matches Gold at
    // colour index 1, while "Gold-rose" matches nothing.
    for (const Card& card : all()) {
        if (card.id() == id)
            return card;
    }
    return std::nullopt;
}

QString Card::titleKey() const
{
    return QString::fromLatin1(tierInfo(m_tier).titleKey);
}

QString Card::descriptionKey() const
{
    return QString::fromLatin1(tierInfo(m_tier).descriptionKey);
}

QString Card::title() const
{
    return Strings::localized(titleKey());
}

QString Card::description() const
{
    return Strings::localized(descriptionKey());
}

qint64 Card::creditLimit() const
{
    return tierInfo(m_tier).creditLimit;
}

double Card::cashback() const
{
    return tierInfo(m_tier).cashback;
}

std::array<quint32, 2> Card::colors() const
{
    const ColourInfo& c = colours[size_t(m_tier)][size_t(m_colour)];
    return {c.from, c.to};
}

QString Card::id() const
{
    // Colour names repeat across tiers (dark appears three times), so the tier word keeps
    // identifiers apart: platinum-dark, black-dark, private-dark.
    return QString::fromLatin1(tierInfo(m_tier).word) + QLatin1Char('-') +
           QString::fromLatin1(colours[size_t(m_tier)][size_t(m_colour)].name);
}

qint64 Card::price() const
{
    return tierInfo(m_tier).price;
}

qint64 Card::rewardedAdsCount() const
{
    return tierInfo(m_tier).rewardedAds;
}

QString Card::imageName() const
{
    return QString::fromLatin1(colours[size_t(m_tier)][size_t(m_colour)].image);
}

QString Card::previewImageName() const
{
    return QString::fromLatin1(colours[size_t(m_tier)][size_t(m_colour)].preview);
}
