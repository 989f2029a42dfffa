/*
 * Custom transition between screens that show a card: `present` marks the screen Custom and gives
 * it a CardAnimation. `animate`, driven by the transition Context, fades the screen coming or
 * going while two pictures of the card travel from the card on the screen left to the card on the
 * screen shown. A screen provides its card through CardAnimationAnimatable, itself or as a
 * NavigationController's top screen. A tap shield covers the container until the context is
 * completed; without both cards there is only the fade.
 */
#include "bank/CardAnimation.h"

#include "bank/CardAnimationAnimatable.h"
#include "platform/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Views.h"

#include <QLayout>
#include <QPainter>
#include <QPointer>

namespace {

/// A picture standing in for a card while it travels.
class CardSnapshot : public QWidget {
public:
    CardSnapshot(const QPixmap& picture, QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is stretched to the widget's geometry, so resizing the snapshot scales the
        // card.
        painter.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

/// Takes the taps that land during the transition, so that nothing
/// underneath is opened twice while the screens change.
QWidget* makeTapShield(QWidget* container)
{
    auto* shield = new QWidget(container);
    shield->setObjectName(QStringLiteral("cardTransitionShield"));
    // A plain widget raised over the container, removed when the transition completes.
    shield->setGeometry(container->rect());
    shield->show();
    shield->raise();
    return shield;
}

QRect between(const QRect& from, const QRect& to, double t)
{
    // Linear in each of x, y, width and height, rounded: x from 0 to 100 at t 0.25 gives 25.
    const auto mix = [t](int a, int b) { return qRound(a + (b - a) * t); };
    return QRect(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                 mix(from.height(), to.height()));
}

} // namespace

void CardAnimation::present(Screen* presenter, Screen* screen, std::function<void()> completion)
{
    if (!presenter || !screen)
        return;
    // The style and transition are set before `present`, so the presentation uses this animation.
    screen->modalPresentationStyle = Screen::PresentationStyle::Custom;
    screen->setTransition(std::make_shared<CardAnimation>());
    presenter->present(screen, true, std::move(completion));
}

QWidget* CardAnimation::cardView(Screen* screen)
{
    if (!screen)
        return nullptr;
    // The screen itself is asked first; otherwise, for a navigation controller, its top screen is
    // asked.
    if (auto* animatable = dynamic_cast<CardAnimationAnimatable*>(screen))
        return animatable->cardView();
    if (auto* navigation = qobject_cast<NavigationController*>(screen)) {
        if (auto* animatable = dynamic_cast<CardAnimationAnimatable*>(navigation->top()))
            return animatable->cardView();
    }
    return nullptr;
}

QPixmap CardAnimation::snapshot(QWidget* view)
{
    // An empty pixmap for a null or zero-size view, which `animate` treats as no card.
    if (!view || view->size().isEmpty())
        return {};
    return view->grab();
}

QRect CardAnimation::frame(QWidget* view, QWidget* container)
{
    // Maps the position through the parent into container coordinates; a view with no parent uses
    // its own geometry.
    if (!view->parentWidget())
        return view->geometry();
    return QRect(view->parentWidget()->mapTo(container, view->pos()), view->size());
}

void CardAnimation::animate(const Context& context)
{
    QWidget* container = context.container();
    Screen* from = context.from();
    Screen* to = context.to();
    const bool presenting = context.isPresenting();
    // The screen shown when presenting, the screen leaving when dismissing.
    QWidget* fading = presenting ? static_cast<QWidget*>(to) : static_cast<QWidget*>(from);
    if (!container || !fading) {
        // Nothing to animate; the transition finishes at once.
        context.complete();
        return;
    }
    // Lay the screen being shown out as it will stand, so its card is where
    // the picture has to go.
    if (to && to->layout())
        to->layout()->activate();
    // Guarded so that views deleted mid-transition are skipped, not touched.
    QPointer<QWidget> fromCard = cardView(from);
    QPointer<QWidget> toCard = cardView(to);
    const QPixmap fromPicture = snapshot(fromCard);
    const QPixmap toPicture = snapshot(toCard);

    QWidget* shield = makeTapShield(container);
    QPointer<QWidget> faded(fading);
    const Curve curve = presenting ? Curve::EaseIn : Curve::EaseOut;
    // A presented screen starts invisible and fades in.
    if (presenting)
        ui::setAlpha(fading, 0);

    if (fromPicture.isNull() || toPicture.isNull()) {
        qCDebug(lcUi) << "card transition without a card on"
                      << (fromPicture.isNull() ? "the screen left" : "the screen shown") << "; fading";
        Animator::shared().animate(
            shield, QStringLiteral("fade"), transitionDuration,
            [faded, presenting](double t) {
                if (faded)
                    ui::setAlpha(faded, presenting ? t : 1 - t);
            },
            [context, shield](bool) {
                shield->hide();
                shield->deleteLater();
                context.complete();
            },
            curve);
        return;
    }

    // Measured now, before either screen moves.
    const QRect fromFrame = frame(fromCard, container);
    const QRect toFrame = frame(toCard, container);
    auto* toSnapshot = new CardSnapshot(toPicture, container);
    auto* fromSnapshot = new CardSnapshot(fromPicture, container);
    toSnapshot->setObjectName(QStringLiteral("cardSnapshot_to"));
    fromSnapshot->setObjectName(QStringLiteral("cardSnapshot_from"));
    // Both pictures start over the leaving card and travel together; the leaving picture fades out
    // over the arriving one, which gives the cross-fade.
    for (QWidget* picture : {static_cast<QWidget*>(toSnapshot), static_cast<QWidget*>(fromSnapshot)}) {
        picture->setGeometry(fromFrame);
        picture->show();
        picture->raise();
    }
    // The pictures were raised above the shield, so it goes back on top.
    shield->raise();
    // Made see-through rather than hidden: a hidden view would give up its
    // place in a layout and move its neighbours. They come back fully seen,
    // whatever another transition running meanwhile left them at.
    ui::setAlpha(fromCard, 0);
    ui::setAlpha(toCard, 0);

    // Where the card shows once the screen has laid itself out: the pictures
    // go there, at the size measured before.
    const QRect target(frame(toCard, container).topLeft(), toFrame.size());
    QPointer<QWidget> fromSnap(fromSnapshot), toSnap(toSnapshot);
    Animator::shared().animate(
        shield, QStringLiteral("card"), transitionDuration,
        [=](double t) {
            if (faded)
                ui::setAlpha(faded, presenting ? t : 1 - t);
            if (fromSnap) {
                ui::setAlpha(fromSnap, 1 - t);
                fromSnap->setGeometry(between(fromFrame, target, t));
            }
            if (toSnap)
                toSnap->setGeometry(between(fromFrame, target, t));
        },
        [=](bool) {
            if (fromCard)
                ui::setAlpha(fromCard, 1);
            if (toCard)
                ui::setAlpha(toCard, 1);
            // A picture already gone leaves a null pointer, and deleting it does nothing.
            delete fromSnap.data();
            delete toSnap.data();
            shield->hide();
            shield->deleteLater();
            context.complete();
        },
        curve);
}
