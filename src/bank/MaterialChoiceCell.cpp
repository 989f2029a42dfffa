#include "bank/MaterialChoiceCell.h"

#include "platform/Strings.h"

void MaterialChoiceCell::configure(CardMaterial material)
{
    setTitle(Strings::localized(material == CardMaterial::metal ? QStringLiteral("metal")
                                                                : QStringLiteral("plastic")));
}
