#pragma once

#include <QString>

class RewardedVideos;
class Screen;

/// Closing the bank's plan screens (business plans, card details, card
/// choice), which present one another.
namespace BankChain {

/// Dismisses `screen`, animated, together with everything it presents, from
/// the screen that presents it, and only while that screen still presents
/// this very one: a second close, or one that arrives while the screen is
/// already on its way out, does nothing. True when it started the close.
bool dismissOnce(Screen* screen);

} // namespace BankChain

class QWidget;

namespace BankChain {

/// The plan screens' background: 1D212F at the top to 08090D at the bottom,
/// filling the screen at any size.
void paintBackground(QWidget* screen);

} // namespace BankChain

namespace BankChain {

/// What the plan screens hand on to the next one: the rewarded videos (not
/// owned) and, when given, the footer's page addresses in place of the
/// settings.
struct Services {
    RewardedVideos* videos = nullptr;
    bool hasAddresses = false;
    QString termsOfUse;
    QString privacyPolicy;

    void setAddresses(const QString& terms, const QString& privacy)
    {
        hasAddresses = true;
        termsOfUse = terms;
        privacyPolicy = privacy;
    }
};

} // namespace BankChain
