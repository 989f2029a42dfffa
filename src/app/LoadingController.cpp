/*
 * Builds the loading screen: a background picture over the whole screen, a logotype centred in the
 * safe area, a rounded progress track near the safe bottom, and a caption just above the track.
 * The constructor creates the children, viewDidLoad styles them and layoutSubviews places them.
 * The fill's width is always derived from the track's current width and m_progress, so a relayout
 * and a progress change both keep it in proportion. On the first appearance only, the bar is
 * animated from its current progress to full over fillSeconds, and didStartLoading is emitted.
 */
#include "LoadingController.h"

#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

#include <algorithm>

namespace {

constexpr int barInset = 24;
constexpr int barBottom = 60;
constexpr int barHeight = 5;
constexpr int labelGap = 16;
constexpr QSize logotypeSize{232, 96};

} // namespace

LoadingController::LoadingController(QWidget* parent)
    : Screen(parent),
      imageView_background(new ImageView(QStringLiteral("images_loading_background"),
                                         Images::ContentMode::AspectFill, this)),
      imageView_logotype(new ImageView(QStringLiteral("images_new_logotype"), Images::ContentMode::AspectFit, this)),
      view_progress(new View(this)), view_progressFill(new View(view_progress)),
      label_loading(new Label(Strings::localized(QStringLiteral("loading")), Fonts::bold(14), Color::hex(0xD5D5D5),
                              this))
{
    setObjectName(QStringLiteral("loading"));
    imageView_background->setObjectName(QStringLiteral("imageView_background"));
    imageView_logotype->setObjectName(QStringLiteral("imageView_logotype"));
    view_progress->setObjectName(QStringLiteral("view_progress"));
    view_progressFill->setObjectName(QStringLiteral("view_progressFill"));
    label_loading->setObjectName(QStringLiteral("label_loading"));
}

void LoadingController::viewDidLoad()
{
    view_progress->setBackgroundColor(Color::hex(0x2A3040));
    // A radius of half the height gives the bar fully round ends: 5 / 2.0 = 2.5.
    view_progress->setCornerRadius(barHeight / 2.0);
    view_progressFill->setBackgroundColor(Qt::white);
    view_progressFill->setCornerRadius(barHeight / 2.0);
    label_loading->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // Lowered beneath its siblings, so the logotype, bar and caption draw over the picture.
    imageView_background->lower();
}

void LoadingController::layoutSubviews()
{
    const QRect safe = safeArea();
    imageView_background->setGeometry(rect());
    QRect logo(QPoint(), logotypeSize);
    logo.moveCenter(safe.center());
    imageView_logotype->setGeometry(logo);

    // bottom() is the last row inside the rectangle, so +1 gives its outer edge; a safe area
    // ending at row 799 puts the bar's top at 800 - 60 - 5 = 735.
    const int barTop = safe.bottom() + 1 - barBottom - barHeight;
    view_progress->setGeometry(barInset, barTop, width() - 2 * barInset, barHeight);
    // The fill is sized from the track's width, so it must be laid out after the track has its
    // geometry.
    layoutProgressFill();

    const int labelHeight = label_loading->sizeHint().height();
    // The caption spans the full width and ends labelGap above the bar, at whatever height its
    // font needs.
    label_loading->setGeometry(0, barTop - labelGap - labelHeight, width(), labelHeight);
}

void LoadingController::setProgress(qreal progress)
{
    // Values outside the range are pulled back in: 1.3 becomes 1.0 and -0.2 becomes 0.
    m_progress = std::clamp(progress, 0.0, 1.0);
    layoutProgressFill();
}

void LoadingController::layoutProgressFill()
{
    // A 327-pixel track at 0.5 gives qRound(163.5) = 164. Before the first layout the track's
    // width may be zero, and so is the fill; layoutSubviews recomputes it.
    view_progressFill->setGeometry(0, 0, qRound(view_progress->width() * m_progress), view_progress->height());
}

void LoadingController::viewDidAppear(bool)
{
    // Later appearances neither restart the animation nor emit the signal again.
    if (m_started)
        return;
    m_started = true;
    ui::animateValue(this, QStringLiteral("progress"), m_progress, 1.0, fillSeconds,
                     [this](qreal value) { setProgress(value); });
    emit didStartLoading();
}
