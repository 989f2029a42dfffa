/*
 * Draws one team kind as a rounded tile with an icon at the top right and a title at the bottom
 * left. configure() chooses the icon and the localized title from a table indexed by the kind.
 * Selection swaps the tile's gradient between gold and a flat idle colour. It also moves the
 * shared foreground colour of the title and the icon's tint, either at once or animated over
 * selectionSeconds.
 */
#include "TeamKindCell.h"

#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

namespace {

// A kind's icon image name and the string key of its localized title.
struct KindLook {
    const char* icon;
    const char* titleKey;
};

// Indexed by Teams::Kind.
constexpr KindLook looks[Teams::count] = {
    {"images_team_developers", "position_developers"},
    {"images_team_designers", "position_designers"},
    {"images_team_marketing", "position_marketers"},
    {"images_team_admins", "position_admins"},
    {"images_team_mobileDesigners", "position_mobileDesigners"},
    {"images_team_mobileDevs", "position_mobileDevs"},
};

// The tile's flat colour when unselected, used for both gradient stops.
const QColor idle = Color::hex(0x24293E);
// The foreground colour of an unselected tile.
const QColor dimmed = Color::hex(0x8B8B8B);

} // namespace

TeamKindCell::TeamKindCell(QWidget* parent)
    : QWidget(parent), m_colors({idle, idle}), m_background(new View(this)),
      m_icon(new ImageView(QString(), Images::ContentMode::AspectFit, m_background)),
      m_title(new Label(QString(), Fonts::bold(18), Qt::white, m_background)), m_foreground(dimmed)
{
    setupLayout();
    // Applies the unselected look directly, without going through setSelected's unchanged-value
    // check.
    updateSelection(false);
}

void TeamKindCell::setupLayout()
{
    m_background->setObjectName(QStringLiteral("view_background"));
    m_icon->setObjectName(QStringLiteral("imageView_icon"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_background->setBackgroundColor(idle);
    m_background->setCornerRadius(12);
    m_title->setNumberOfLines(2);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
}

void TeamKindCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void TeamKindCell::layoutContent()
{
    // The tile is inset by 6 on each side, which leaves a 12-point gap between neighbouring tiles.
    m_background->setGeometry(6, 0, std::max(0, width() - 12), height());
    const int w = m_background->width();
    const int h = m_background->height();
    m_icon->setGeometry(w - 12 - 24, 12, 24, 24);
    // The title is as wide as the tile minus 12 on the left and 36 for the icon's column. Its
    // height is capped at h - 12. For example, a 148-wide tile gives a 100-wide title.
    const int titleHeight = std::min(m_title->heightFor(w - 24 - 24), h - 12);
    m_title->setGeometry(12, h - 12 - titleHeight, w - 24 - 24, titleHeight);
}

void TeamKindCell::configure(Teams kind)
{
    m_kind = kind;
    // Also names the widget after the kind's raw value.
    setObjectName(QStringLiteral("kind_") + kind.rawValue());
    const KindLook& look = looks[kind.kind()];
    m_icon->setImage(QString::fromLatin1(look.icon));
    m_title->setText(Strings::localized(QString::fromLatin1(look.titleKey)));
    layoutContent();
}

void TeamKindCell::setSelected(bool selected, bool animated)
{
    // Returns early when the value is unchanged, so repeated calls start no new animation.
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateSelection(animated);
}

void TeamKindCell::updateSelection(bool animated)
{
    m_colors =
        m_selected ? QList<QColor>{Color::hex(0xD4AF37), Color::hex(0x8F7520)} : QList<QColor>{idle, idle};
    m_background->setGradient(m_colors, QPointF(0, 0), QPointF(1, 1));
    const QColor to = m_selected ? QColor(Qt::white) : dimmed;
    if (!animated) {
        // Stops any running foreground animation, so a late tick cannot overwrite the colour that
        // is set here.
        Animator::shared().cancelAll(this);
        setForeground(to);
        return;
    }
    // Starts from the colour currently shown, so a reversal partway through continues from where
    // the last animation stopped.
    const QColor from = m_foreground;
    ui::animateValue(this, QStringLiteral("foreground"), 0, 1, selectionSeconds, [this, from, to](qreal t) {
        auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
        QColor c;
        // Only red, green and blue are blended; the alpha is left at its default.
        c.setRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                  mix(from.blueF(), to.blueF()));
        setForeground(c);
    });
}

void TeamKindCell::setForeground(const QColor& color)
{
    m_foreground = color;
    m_title->setTextColor(color);
    // One colour drives both the title and the icon tint, so the two always stay in step.
    m_icon->setTint(color);
}
