/*
 * Covers the window with the house ad and runs its countdown, reporting through two signals and
 * deciding nothing itself. The constructor builds the children, watches the window through an
 * event filter for resizes and Esc, takes focus, and schedules the first one-second tick. Each
 * tick lowers the count; at zero the panel emits watched once. The close button and Esc both emit
 * closeTapped, and the owner then calls leave(), which leaves a fading snapshot behind, holds taps
 * on the window, and hides and deletes the panel.
 */
#include "bank/HouseAdPanel.h"

#include "platform/Strings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapHold.h"
#include "platform/ui/Views.h"
#include "widgets/UIDefaultButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The closed ad's picture while it fades: only something to look at.
class FadingPicture : public QWidget {
public:
    FadingPicture(const QPixmap& picture, QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        setObjectName(QStringLiteral("houseAdFading"));
        // Taps pass through the fading picture to whatever lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

} // namespace

HouseAdPanel::HouseAdPanel(QWidget* window)
    : View(window),
      m_art(new ImageView(QStringLiteral("images_houseAd_art"), Images::ContentMode::AspectFit, this)),
      m_title(new Label(Strings::localized(QStringLiteral("houseAd_title")), Fonts::extraBold(28), Qt::white,
                        this)),
      m_subtitle(new Label(Strings::localized(QStringLiteral("houseAd_subtitle")), Fonts::medium(17),
                           Color::hex(0xBABABA), this)),
      m_countdown(new Label(QString(), Fonts::bold(18), Qt::white, this)), m_close(new UIDefaultButton(this))
{
    setObjectName(QStringLiteral("houseAdPanel"));
    m_art->setObjectName(QStringLiteral("imageView_art"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_subtitle->setObjectName(QStringLiteral("label_subtitle"));
    m_countdown->setObjectName(QStringLiteral("label_countdown"));
    m_close->setObjectName(QStringLiteral("button_close"));
    setGradient({Color::hex(0x151628), Color::hex(0x0C0E16)}, QPointF(0, 0), QPointF(0, 1));
    for (Label* label : {m_title, m_subtitle, m_countdown})
        label->setAlignment(Qt::AlignCenter);
    m_subtitle->setNumberOfLines(0);
    m_close->setTitle(Strings::localized(QStringLiteral("houseAd_close")).toUpper());
    m_countdown->setText(countdownText());
    connect(m_close, &QAbstractButton::clicked, this, &HouseAdPanel::closeTapped);

    // The filter lets the panel follow the window's size and catch Esc sent to the window rather
    // than to the panel.
    window->installEventFilter(this);
    setGeometry(window->rect());
    show();
    raise();
    // Keys come here first, before the screen under the panel sees them.
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    // With countdownSeconds at 5, ticks come at one to five seconds, and watched is emitted on the
    // fifth.
    Animator::shared().after(this, 1.0, [this] { tick(); });
}

void HouseAdPanel::leave()
{
    // Only a panel that is still shown on a window leaves a picture to fade; a hidden or
    // parentless panel just goes.
    if (QWidget* window = parentWidget(); window && isVisible()) {
        // grab() snapshots the panel as drawn now, so the ad seems to fade even though the panel
        // itself is hidden straight away.
        auto* picture = new FadingPicture(grab(), window);
        picture->setGeometry(geometry());
        picture->show();
        picture->raise();
        // The picture deletes itself when the fade ends, whether or not it ran to completion.
        ui::animateAlpha(picture, 0, fadeOutSeconds, [picture](bool) { picture->deleteLater(); });
        TapHold::hold(window, fadeOutSeconds);
    }
    // Hiding at once frees the window for the next screen and makes closeOnEscape ignore later
    // keys until deletion.
    hide();
    deleteLater();
}

QString HouseAdPanel::countdownText() const
{
    // At zero or below, the count gives way to the rewarded text.
    if (m_secondsLeft <= 0)
        return Strings::localized(QStringLiteral("houseAd_rewarded"));
    return Strings::fill(Strings::localized(QStringLiteral("houseAd_countdown")),
                         QString::number(m_secondsLeft));
}

void HouseAdPanel::tick()
{
    // Worked example: starting at 5, the first tick shows 4; the fifth shows the rewarded text and
    // emits watched. No tick is scheduled after that, so watched comes only once.
    --m_secondsLeft;
    m_countdown->setText(countdownText());
    if (m_secondsLeft > 0) {
        Animator::shared().after(this, 1.0, [this] { tick(); });
        return;
    }
    Q_EMIT watched();
}

bool HouseAdPanel::eventFilter(QObject* watchedObject, QEvent* event)
{
    // The panel covers the window whatever size it is given.
    if (watchedObject == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Esc sent to the window itself closes the ad too.
    if (watchedObject == parentWidget() && event->type() == QEvent::KeyPress &&
        closeOnEscape(static_cast<QKeyEvent*>(event)))
        return true;
    // Any event that is not a handled Esc reaches the base class, so resizes still go on to the
    // View.
    return View::eventFilter(watchedObject, event);
}

void HouseAdPanel::keyPressEvent(QKeyEvent* event)
{
    // Keys other than a bare Esc go to View as usual.
    if (!closeOnEscape(event))
        View::keyPressEvent(event);
}

bool HouseAdPanel::closeOnEscape(QKeyEvent* event)
{
    // Esc closes the ad, as its button does: it must not reach the screen
    // under the ad, which would close itself instead. Once closed (and
    // hidden until it goes) the panel leaves the key alone.
    if (!isVisible() || event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
        return false;
    // Accepting the key keeps it from propagating to the screen under the panel.
    event->accept();
    Q_EMIT closeTapped();
    return true;
}

void HouseAdPanel::layoutSubviews()
{
    const int margin = 24;
    const int w = width() - 2 * margin;
    // Worked example for 400 by 800: w is 352, two fifths of the height is 320 and three quarters
    // of w is 264, so the art is 264 tall and starts at y = max(24, 100) = 100.
    const int artHeight = qMin(height() * 2 / 5, w * 3 / 4);
    int y = qMax(margin, height() / 8);
    m_art->setGeometry(margin, y, w, artHeight);
    y += artHeight + 24;
    m_title->setGeometry(margin, y, w, 40);
    y += 48;
    // The subtitle wraps to any number of lines, so its height comes from its text at width w.
    const int subtitleHeight = m_subtitle->heightFor(w);
    m_subtitle->setGeometry(margin, y, w, subtitleHeight);
    const int buttonHeight = 56;
    // The close button and, above it, the countdown are placed from the bottom edge, independently
    // of the art and text above.
    m_close->setGeometry(margin, height() - margin - buttonHeight, w, buttonHeight);
    m_countdown->setGeometry(margin, m_close->y() - 16 - 28, w, 28);
}
