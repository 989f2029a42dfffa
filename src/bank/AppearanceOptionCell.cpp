#include "bank/AppearanceOptionCell.h"

#include "platform/Strings.h"

void AppearanceOptionCell::configure(CardAppearance appearance)
{
    setTitle(Strings::localized(appearance == CardAppearance::material ? QStringLiteral("material")
                                                                       : QStringLiteral("color")));
}
