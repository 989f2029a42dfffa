/*
 * Shows and runs the rating pop-up: a dim overlay over the whole widget and a white card with the
 * app icon, a prompt and five star buttons. The card starts transparent at 80% scale; animateIn
 * springs it to full size and opacity and lets the overlay take taps. A star tap emits didRate and
 * fills stars. dismiss (after 2.0 s) or closeWithoutRating (at once) then sets m_leaving, stops
 * the overlay's taps and runs animateOut, which hides the widget once the card has faded.
 */
#include "UIRatingView.h"

#include "platform/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapHold.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

#include <QPainter>

namespace {

// A star that shows whether it is part of the rating.
class StarButton : public Button {
public:
    StarButton(int stars, QWidget* parent) : Button(parent), m_stars(stars)
    {
        setObjectName(QStringLiteral("star_%1").arg(stars));
    }
    int stars() const { return m_stars; }
    void setRated(bool rated)
    {
        m_rated = rated;
        update();
    }
    bool isRated() const { return m_rated; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Images::paint(&p, m_rated ? QStringLiteral("images_button_star_rated") : QStringLiteral("images_button_star_notRated"),
                      QRectF(rect()), Images::ContentMode::Center);
    }

private:
    int m_stars;
    bool m_rated = false;
};

// Length of the closing spring, and of the tap hold that covers it.
constexpr double springSeconds = 0.3;

} // namespace

UIRatingView::UIRatingView(QWidget* parent)
    : QWidget(parent), view_overlay(new View(this)), view_background(new View(this)),
      imageView_icon(new ImageView(appIcon(), Images::ContentMode::AspectFill, view_background))
{
    label = new Label(Strings::localized(QStringLiteral("rating_title")), Fonts::bold(16), Qt::black, view_background);
    label->setObjectName(QStringLiteral("label_rating"));
    view_overlay->setObjectName(QStringLiteral("view_overlay"));
    view_background->setObjectName(QStringLiteral("view_background"));
    imageView_icon->setObjectName(QStringLiteral("imageView_icon"));
    setupViews();
}

void UIRatingView::setupViews()
{
    view_overlay->setBackgroundColor(Color::hex(0x0F111E, 0.4));
    ui::setAlpha(view_overlay, 0);
    ui::setUserInteractionEnabled(view_overlay, false);
    view_background->setBackgroundColor(Qt::white);
    view_background->setCornerRadius(24);
    ui::setAlpha(view_background, 0);
    ui::setTransform(view_background, QTransform::fromScale(0.8, 0.8));
    imageView_icon->setCornerRadius(20);
    imageView_icon->setBorder(1, Color::hex(0xF7F7F7));
    label->setNumberOfLines(0);
    label->setAlignment(Qt::AlignCenter);
    // Stars 1 to 5 from left to right, each tap passing its own count.
    for (int stars = 1; stars <= 5; ++stars) {
        auto* star = new StarButton(stars, view_background);
        connect(star, &QAbstractButton::clicked, this, [this, stars] { button_star_tapped(stars); });
        buttons.append(star);
    }
}

void UIRatingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    view_overlay->setGeometry(rect());
    const int cardWidth = width() - 72;
    const int labelWidth = cardWidth - 40;
    const int labelHeight = label->heightFor(labelWidth);
    // Icon band 24 + 80, gap 14, the label, gap 28, star row 30, bottom margin 32. In a 375-wide
    // widget the card is 303 wide, the label 263, and the 208-wide star row starts at x 47.
    const int cardHeight = 24 + 80 + 14 + labelHeight + 28 + 30 + 32;
    view_background->setGeometry(36, (height() - cardHeight) / 2, cardWidth, cardHeight);
    imageView_icon->setGeometry((cardWidth - 80) / 2, 24, 80, 80);
    label->setGeometry(20, 24 + 80 + 14, labelWidth, labelHeight);
    const int rowWidth = 5 * 32 + 4 * 12;
    int x = (cardWidth - rowWidth) / 2;
    for (QAbstractButton* star : buttons) {
        // Stars sit 32 above the card's bottom edge, 12 apart.
        star->setGeometry(x, cardHeight - 32 - 30, 32, 30);
        x += 32 + 12;
    }
}

void UIRatingView::animateIn(double seconds)
{
    m_leaving = false;
    // From now on the overlay keeps taps from what lies beneath.
    ui::setUserInteractionEnabled(view_overlay, true);
    ui::animateTransform(view_background, QTransform(), seconds, {}, Curve::Spring);
    ui::animateAlpha(view_background, 1, seconds, {}, Curve::Spring);
    ui::animateAlpha(view_overlay, 1, seconds, {}, Curve::Spring);
}

void UIRatingView::button_star_tapped(int stars)
{
    emit didRate(stars);
    // One to three stars swap the prompt for the subtitle: fade out, change the text, relayout for
    // its new height, fade back in.
    if (stars <= 3) {
        ui::animateAlpha(label, 0, 0.3, [this](bool) {
            label->setText(Strings::localized(QStringLiteral("rating_subtitle")));
            resizeEvent(nullptr);
            ui::animateAlpha(label, 1, 0.3);
        });
    }
    // Fills every star up to the tapped one; none is ever cleared, so a later, lower tap leaves
    // the higher stars filled.
    for (QAbstractButton* button : buttons) {
        auto* star = static_cast<StarButton*>(button);
        if (star->stars() <= stars)
            star->setRated(true);
    }
}

void UIRatingView::dismiss()
{
    m_leaving = true;
    ui::setUserInteractionEnabled(view_overlay, false);
    // The card stays 2.0 s with its filled stars before animateOut starts.
    Animator::shared().after(this, 2.0, [this] { animateOut(); });
}

void UIRatingView::closeWithoutRating()
{
    // A second Esc, or Esc once a star has started the exit, does nothing.
    if (m_leaving)
        return;
    m_leaving = true;
    ui::setUserInteractionEnabled(view_overlay, false);
    // Not rated: no star may rate it on its way out, nor anything beneath
    // take a tap before it has gone.
    TapHold::hold(this, springSeconds);
    animateOut();
}

void UIRatingView::animateOut()
{
    ui::animateTransform(view_background, QTransform::fromScale(0.8, 0.8), springSeconds, {}, Curve::Spring);
    ui::animateAlpha(view_overlay, 0, springSeconds, {}, Curve::Spring);
    // The widget is hidden only when the fade completes, so it stays on screen through the spring;
    // m_leaving stays set until the next animateIn.
    ui::animateAlpha(view_background, 0, springSeconds, [this](bool) { QWidget::hide(); }, Curve::Spring);
}
