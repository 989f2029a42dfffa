/*
 * Builds one main-menu button for a type: a darker base view and a gradient face view, both
 * rounded, with the localized title centred on the face. rawValue gives the button its object
 * name, and titleKey gives the string-table key of its title. resizeEvent keeps the base at full
 * size and makes the face edge pixels shorter, so a strip of the base shows below it.
 * updateHighlight animates face and base to the pressed scale and back.
 */
#include "MenuButton.h"

#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

MenuButton::MenuButton(MenuButtonType type, QWidget* parent)
    : Button(parent), view_base(new View(this)), view_face(new View(this)), m_type(type)
{
    label_title = new Label(Strings::localized(titleKey(type)), Fonts::bold(17), Qt::white, view_face);
    label_title->setObjectName(QStringLiteral("label_title"));
    // The object name is the raw value, for example "Contact Us" for contact.
    setObjectName(rawValue(type));
    view_base->setObjectName(QStringLiteral("view_base"));
    view_face->setObjectName(QStringLiteral("view_face"));
    setAccessibleName(label_title->text());
    view_base->setBackgroundColor(Color::hex(0x0030A1));
    view_base->setCornerRadius(cornerRadius);
    view_face->setCornerRadius(cornerRadius);
    // The view stretches its gradient to whatever size it has, so one is enough.
    view_face->setGradient({Color::hex(0x0150EE), Color::hex(0x0640CA)}, QPointF(0.5, 0), QPointF(0.5, 1));
    label_title->setAlignment(Qt::AlignCenter);
    // Inside a button a widget draws in the button-text colour unless told
    // otherwise, and the label only sets the plain text colour.
    label_title->setForegroundRole(QPalette::WindowText);
    makeDecorative(view_base);
    makeDecorative(view_face);
    // With the base below the face, only the strip the face leaves uncovered at the bottom shows.
    view_base->lower();
    view_face->raise();
}

QString MenuButton::rawValue(MenuButtonType type)
{
    switch (type) {
    case MenuButtonType::play:
        return QStringLiteral("Play");
    case MenuButtonType::contact:
        return QStringLiteral("Contact Us");
    case MenuButtonType::otherGames:
        return QStringLiteral("Other Games");
    }
    // This is reached only for a value outside the enumeration, and yields an empty string.
    return {};
}

QString MenuButton::titleKey(MenuButtonType type)
{
    switch (type) {
    case MenuButtonType::play:
        return QStringLiteral("menu_button_play");
    case MenuButtonType::contact:
        return QStringLiteral("settings_button_contact");
    case MenuButtonType::otherGames:
        return QStringLiteral("menu_button_otherGames");
    }
    return {};
}

void MenuButton::resizeEvent(QResizeEvent* event)
{
    Button::resizeEvent(event);
    view_base->setGeometry(rect());
    // On a 53-pixel button the face is 50 pixels high, leaving the base's bottom 3 rows visible.
    view_face->setGeometry(0, 0, width(), height() - edge);
    label_title->setGeometry(view_face->rect());
}

void MenuButton::updateHighlight()
{
    // On release the identity transform animates the views back from 0.9 to full size.
    const QTransform to = isHighlighted() ? QTransform::fromScale(pressedScale, pressedScale) : QTransform();
    ui::animateTransform(view_face, to, highlightSeconds);
    // Both views get the same transform and duration, so they shrink together.
    ui::animateTransform(view_base, to, highlightSeconds);
}
