/*
 * Draws the rent button as a rounded background carrying an icon and a centred label, and switches
 * it between the blue Rent look and the green Rented look. configure picks the look from the
 * offered and the rented office. The background's interaction setting decides who gets a press:
 * while it is enabled, the SwallowTaps filter consumes the press, so the button's clicked never
 * fires.
 */
#include "RentButton.h"

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

#include <QEvent>

RentButton::RentButton(QWidget* parent)
    : Button(parent), view_background(new View(this)),
      imageView_icon(new ImageView(QStringLiteral("images_icon_money"), Images::ContentMode::AspectFit, view_background)),
      label(new Label(QStringLiteral("Rent"), Fonts::extraBold(16), Qt::white, view_background))
{
    setupViews();
}

namespace {

// The background of a rented office's button keeps taps to itself.
class SwallowTaps : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            event->accept();
            // Accepting and returning true ends the press here, before the button beneath can see
            // it.
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void RentButton::setupViews()
{
    view_background->setObjectName(QStringLiteral("view_background"));
    imageView_icon->setObjectName(QStringLiteral("imageView_icon"));
    label->setObjectName(QStringLiteral("label"));
    view_background->installEventFilter(new SwallowTaps(view_background));
    view_background->setCornerRadius(8);
    view_background->setBackgroundColor(Color::hex(0x3573F4));
    // Starts out letting presses through to the button, as for an office not rented.
    ui::setUserInteractionEnabled(view_background, false);
    label->setAlignment(Qt::AlignCenter);
}

void RentButton::resizeEvent(QResizeEvent* event)
{
    Button::resizeEvent(event);
    view_background->setGeometry(rect());
    // Icon 20×24, 16 in from the left and centred vertically: in a 50-high button it sits at y 13.
    imageView_icon->setGeometry(16, (height() - 24) / 2, 20, 24);
    label->setGeometry(rect());
}

void RentButton::configure(OfficeType type, std::optional<OfficeType> rented)
{
    // No office rented: the last look and m_rented stay as they were.
    if (!rented)
        return;
    m_rented = *rented == type;
    view_background->setBackgroundColor(m_rented ? Color::hex(0x6E9E51) : Color::hex(0x3573F4));
    label->setTextColor(m_rented ? Color::hex(0x2D4F18) : QColor(Qt::white));
    imageView_icon->setImage(m_rented ? QStringLiteral("images_tick_rented") : QStringLiteral("images_icon_money"));
    label->setText(m_rented ? QStringLiteral("Rented") : QStringLiteral("Rent"));
    // The rented office's background takes the taps, so the button's own
    // action never fires for it.
    ui::setUserInteractionEnabled(view_background, m_rented);
}

void RentButton::updateHighlight()
{
    // Shrinks the background to 90% while pressed and back on release, over 0.3 s.
    ui::animateTransform(view_background, isHighlighted() ? QTransform::fromScale(0.9, 0.9) : QTransform(), 0.3);
}
