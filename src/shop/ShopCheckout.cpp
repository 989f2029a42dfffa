#include "ShopCheckout.h"

#include "core/Game.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "widgets/Navigator.h"

ShopRules::Purchase ShopCheckout::unlock(Game& game, Navigator& navigator, Screen* screen,
                                         const Product& product, const ShopRules::Visit& visit,
                                         Screen* opener)
{
    const ShopRules::Purchase outcome = game.unlock(product, visit);
    switch (outcome.outcome) {
    case ShopRules::Purchase::Outcome::NotAvailable:
        if (!outcome.alertKey.isEmpty())
            Alert::show(Strings::localized(outcome.alertKey), std::nullopt);
        break;
    case ShopRules::Purchase::Outcome::Short:
        // Nothing is bought; the player taps again once back.
        navigator.pushTopUp(screen, true);
        break;
    case ShopRules::Purchase::Outcome::Bought:
        qCInfo(lcShop).noquote() << "bought" << product.id
                                 << (outcome.followUp ? "for the story" : "from the office");
        if (outcome.followUp) {
            // The story goes on on the screen that opened the shop: back
            // there first, so whatever the report brings up shows over it.
            NavigationController* nav = screen ? screen->navigationController() : nullptr;
            if (nav && opener && nav->screens().contains(opener))
                nav->popTo(opener, true);
        }
        break;
    }
    return outcome;
}
