#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

/// The bank's credit-card tiers, three colours each.
namespace Cards {
enum class Tier { Classic, Gold, Platinum, Black, Private };
enum class Classic { blue, green, red };
enum class Gold { white, rose, gold };
enum class Platinum { dark, light, gray };
enum class Black { dark, deepBlue, black };
enum class Private { light, dark, gold };
} // namespace Cards

/// One credit card: a tier in one of its colours.
///
/// The identifier ("gold-rose", "black-deepBlue") is what the game state
/// stores under `chosenCard`. Pictures are image asset names; titles and
/// descriptions are looked up in the string table on every read.
class Card {
public:
    constexpr Card(Cards::Classic colour) : m_tier(Cards::Tier::Classic), m_colour(int(colour)) {}
    constexpr Card(Cards::Gold colour) : m_tier(Cards::Tier::Gold), m_colour(int(colour)) {}
    constexpr Card(Cards::Platinum colour) : m_tier(Cards::Tier::Platinum), m_colour(int(colour)) {}
    constexpr Card(Cards::Black colour) : m_tier(Cards::Tier::Black), m_colour(int(colour)) {}
    constexpr Card(Cards::Private colour) : m_tier(Cards::Tier::Private), m_colour(int(colour)) {}

    /// Exact, case-sensitive match of one of the fifteen identifiers.
    static std::optional<Card> fromId(const QString& id);
    /// All fifteen cards, tier by tier, colours in order.
    static const QList<Card>& all();

    Cards::Tier tier() const { return m_tier; }
    /// The colour's position within its tier (0 to 2).
    int colourIndex() const { return m_colour; }

    QString titleKey() const;
    QString descriptionKey() const;
    QString title() const;
    QString description() const;
    qint64 creditLimit() const;
    /// Cashback in percent (0.5 for Platinum, so not a whole number).
    double cashback() const;
    /// The card's gradient, first colour to second, as 0xRRGGBB.
    std::array<quint32, 2> colors() const;
    QString id() const;
    qint64 price() const;
    qint64 rewardedAdsCount() const;
    QString imageName() const;
    QString previewImageName() const;

    friend bool operator==(const Card& a, const Card& b)
    {
        return a.m_tier == b.m_tier && a.m_colour == b.m_colour;
    }

private:
    constexpr Card(Cards::Tier tier, int colour) : m_tier(tier), m_colour(colour) {}

    Cards::Tier m_tier;
    int m_colour;
};

namespace Cards {
/// A tier's colour as its gradient pair, for views that hold a tier's colour
/// rather than a card.
inline std::array<quint32, 2> gradientColors(Classic colour) { return Card(colour).colors(); }
inline std::array<quint32, 2> gradientColors(Gold colour) { return Card(colour).colors(); }
inline std::array<quint32, 2> gradientColors(Platinum colour) { return Card(colour).colors(); }
inline std::array<quint32, 2> gradientColors(Black colour) { return Card(colour).colors(); }
inline std::array<quint32, 2> gradientColors(Private colour) { return Card(colour).colors(); }
} // namespace Cards

/// A card carried through the bank's card lists and views.
struct CreditCard {
    Card type;

    friend bool operator==(const CreditCard& a, const CreditCard& b) { return a.type == b.type; }
};
