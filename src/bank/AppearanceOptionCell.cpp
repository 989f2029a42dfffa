/*
 * Uses the customization controller's title for the appearance as the tab's title.
 */
#include "bank/AppearanceOptionCell.h"

void AppearanceOptionCell::configure(CardAppearance appearance)
{
    setTitle(CreditCardCustomizationController::title(appearance));
}
