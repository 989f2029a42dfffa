/*
 * Builds a product card's unlock button from a base view, a gradient face laid over it, a tick and
 * a title, and gives it the offer, purchased or unavailable look. The card sets the two flags and
 * then calls setPurchased() or setUnavailable(). Those two calls, setTitle() and resizeEvent() all
 * end in layoutFace(), which repaints the face from faceColors() and centres the tick and title on
 * it. resizeEvent() and updateHighlight() both read m_baseBottomInset, so a press animation and a
 * resize agree on where the base's bottom edge lies.
 */
#include "UICircularUnlockButton.h"

#include "platform/Strings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace {

// One corner radius for both the base and the face, so their rounded outlines line up and only the
// lip of the base shows.
constexpr int radius = 25;
// The tick is drawn as a square of this many points.
constexpr int tickSize = 18;
// Gap between the tick and the title when both are shown.
constexpr int spacing = 8;

} // namespace

UICircularUnlockButton::UICircularUnlockButton(QWidget* parent)
    : Button(parent), m_background(new View(this)), m_main(new View(this)),
      m_icon(new ImageView(QStringLiteral("images_icon_tick"), Images::ContentMode::Center, m_main)),
      m_title(new Label(QString(), Fonts::bold(17), Qt::white, m_main))
{
    m_background->setObjectName(QStringLiteral("view_background"));
    m_main->setObjectName(QStringLiteral("view_main"));
    m_icon->setObjectName(QStringLiteral("imageView_icon"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_background->setCornerRadius(radius);
    m_main->setCornerRadius(radius);
    m_title->setAlignment(Qt::AlignCenter);
    makeDecorative(m_background);
    makeDecorative(m_main);
    setupLayout();
}

void UICircularUnlockButton::setupLayout()
{
    // The base sits under the face, so it can only be seen where the face is shorter than it.
    m_background->lower();
    m_main->raise();
    // Starts from the offer look: setPurchased() with a false flag hides the tick and paints the
    // base blue.
    m_purchased = false;
    setPurchased();
}

void UICircularUnlockButton::setTitle(const QString& title)
{
    m_title->setText(title);
    layoutFace();
}

QString UICircularUnlockButton::title() const
{
    return m_title->text();
}

void UICircularUnlockButton::setPurchased()
{
    if (m_purchased) {
        m_title->setText(Strings::localized(QStringLiteral("purchased")));
        m_icon->show();
        m_background->setBackgroundColor(Color::hex(0x205A34));
    } else {
        m_icon->hide();
        m_background->setBackgroundColor(Color::hex(0x0435A6));
    }
    // The face's plain colour is cleared here; its colours come from the gradient that
    // layoutFace() sets.
    m_main->setBackgroundColor(Qt::transparent);
    layoutFace();
}

void UICircularUnlockButton::setUnavailable()
{
    // Without the locked flag, the unavailable look is not applied and the purchased or offer look
    // is shown instead.
    if (!m_locked) {
        setPurchased();
        return;
    }
    // Replaces whatever title the card set; setTitle() or a later setPurchased(true) must restore
    // it.
    m_title->setText(Strings::localized(QStringLiteral("unavailable")));
    m_icon->hide();
    m_main->setBackgroundColor(Color::hex(0x333B44));
    m_background->setBackgroundColor(Color::hex(0x22282F));
    layoutFace();
}

QList<QColor> UICircularUnlockButton::faceColors() const
{
    // The purchased colours win: a card sets one flag at a time.
    if (m_purchased)
        return {Color::hex(0x479964), Color::hex(0x398353)};
    if (m_locked)
        return {Color::hex(0x333B44), Color::hex(0x333B44)};
    return {Color::hex(0x0150EE), Color::hex(0x0640CA)};
}

void UICircularUnlockButton::layoutFace()
{
    m_main->setGradient(faceColors(), QPointF(0, 0), QPointF(0, 1));
    // The tick and the title side by side, centred on the face.
    const QSize text = m_title->sizeHint();
    const bool tick = !m_icon->isHidden();
    const int row = text.width() + (tick ? tickSize + spacing : 0);
    // Centres the tick and title as one row; e.g. a face 200 wide, a title 100 wide and the tick
    // shown give a row of 100+18+8=126, so x=37, the tick spans 37–55 and the title starts at 63.
    int x = (m_main->width() - row) / 2;
    const int midY = m_main->height() / 2;
    if (tick) {
        m_icon->setGeometry(x, midY - tickSize / 2, tickSize, tickSize);
        x += tickSize + spacing;
    }
    // The title's width is capped at the face's width, so a long title never extends past the
    // face.
    m_title->setGeometry(x, midY - text.height() / 2, std::min(text.width(), m_main->width()), text.height());
}

void UICircularUnlockButton::resizeEvent(QResizeEvent* event)
{
    Button::resizeEvent(event);
    // At rest the inset is 0, so the base is full height while the face stops `lip` points short
    // of it, leaving a 3-point strip of base below the face.
    m_background->setGeometry(0, 0, width(), height() - m_baseBottomInset);
    m_main->setGeometry(0, 0, width(), height() - lip);
    layoutFace();
}

void UICircularUnlockButton::updateHighlight()
{
    // Pressed, the base's bottom rises level with the face: the lip goes.
    const int from = m_baseBottomInset;
    // Pressed, the target inset is `lip`, which puts the base's bottom level with the face's;
    // released, the target is 0.
    const int to = isHighlighted() ? lip : 0;
    Animator::shared().animate(this, QStringLiteral("highlight"), pressSeconds, [this, from, to](double t) {
        // Interpolates from the inset the press started at; e.g. from 0 to 3 at t=0.5 gives
        // qRound(1.5)=2.
        m_baseBottomInset = qRound(from + (to - from) * t);
        m_background->setGeometry(0, 0, width(), height() - m_baseBottomInset);
    });
}
