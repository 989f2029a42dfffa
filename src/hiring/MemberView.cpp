/*
 * Builds the employee card: a round picture overlapping a white rounded panel, a position pill at
 * the picture's foot, the name and birth date, then salary and experience columns, the red Replace
 * button and a Dismiss link. configure() copies the employee and the résumé's fields into the
 * labels and lays the card out again. heightFor() adds up the same spacings that layoutSubviews()
 * uses, so a card given that height fits its content exactly. Each button only emits a signal; the
 * Replace signal carries the employee stored by the latest configure().
 */
#include "MemberView.h"

#include "ReplaceButton.h"
#include "TextButton.h"
#include "core/Resume.h"
#include "platform/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "widgets/UIRoundedView.h"

#include <algorithm>

namespace {

// Side of the square picture; half of it becomes the corner radius, which makes the picture a
// circle.
constexpr int picture = 80;
// The picture stands this far above the white panel.
constexpr int pictureOverhang = 24;
// Gap between a column's small title and its value, used by both stackHeight() and the layout.
constexpr int stackSpacing = 2;

} // namespace

MemberView::MemberView(QWidget* parent)
    : View(parent), m_picture(new ImageView(QString(), Images::ContentMode::AspectFill, this)),
      m_content(new View(this)), m_position(new UIRoundedView(QStringLiteral("Developer"), this)),
      m_name(new Label(QString(), Fonts::bold(17), Qt::black, m_content)),
      m_birthdate(new Label(QString(), Fonts::bold(14), Color::hex(0xA4A4A4), m_content)),
      m_salaryTitle(new Label(QStringLiteral("Salary:"), Fonts::bold(13), Color::hex(0x888888), m_content)),
      m_salary(new Label(QString(), Fonts::bold(17), Qt::black, m_content)),
      m_experienceTitle(
          new Label(QStringLiteral("Experience:"), Fonts::bold(13), Color::hex(0x888888), m_content)),
      m_experience(new Label(QString(), Fonts::bold(17), Qt::black, m_content)),
      m_replace(new ReplaceButton(this)),
      m_dismiss(new TextButton(QStringLiteral("Dismiss"), Fonts::extraBold(15), Color::hex(0xA5A5A5), this))
{
    // The child widgets already exist here, so setupViews() can name, style and connect them.
    setupViews();
}

void MemberView::setupViews()
{
    setObjectName(QStringLiteral("view_member"));
    m_picture->setObjectName(QStringLiteral("imageView_picture"));
    m_content->setObjectName(QStringLiteral("view_content"));
    m_position->setObjectName(QStringLiteral("view_position"));
    m_name->setObjectName(QStringLiteral("label_name"));
    m_birthdate->setObjectName(QStringLiteral("label_birthdate"));
    m_salaryTitle->setObjectName(QStringLiteral("label_section_salary"));
    m_salary->setObjectName(QStringLiteral("label_salary"));
    m_experienceTitle->setObjectName(QStringLiteral("label_section_experience"));
    m_experience->setObjectName(QStringLiteral("label_experience"));
    m_content->setBackgroundColor(Qt::white);
    m_content->setCornerRadius(24);
    m_picture->setCornerRadius(picture / 2);
    m_picture->setBorder(4, Qt::white);
    // The picture is created before the panel, so without these raises the panel would be drawn
    // over the picture and the pill.
    m_picture->raise();
    m_position->raise();
    m_replace->setObjectName(QStringLiteral("button_replace"));
    m_dismiss->setObjectName(QStringLiteral("button_dismiss"));
    // The lambda reads m_member when the button is clicked, so it reports whichever employee the
    // latest configure() showed.
    connect(m_replace, &QAbstractButton::clicked, this, [this] {
        qCDebug(lcHiring) << "tap replace";
        Q_EMIT didTapReplace(m_member);
    });
    connect(m_dismiss, &QAbstractButton::clicked, this, [this] {
        qCDebug(lcHiring) << "tap dismiss";
        Q_EMIT didTapDismiss();
    });
    // Fills the card with the default member and no résumé, so it has content and a layout before
    // any caller configures it.
    configure(m_member, std::nullopt);
}

void MemberView::configure(Team member, const std::optional<Resume>& resume)
{
    m_member = member;
    m_picture->setImage(member.pictureName());
    m_name->setText(member.displayName());
    // Without a résumé, every résumé label shows a default-constructed Resume's field instead of
    // keeping the previous employee's text.
    const Resume r = resume.value_or(Resume{});
    m_salary->setText(r.salary);
    m_experience->setText(r.experience);
    m_birthdate->setText(QStringLiteral("Born ") + r.birthdate);
    m_position->setTitle(r.position);
    m_position->setColors(RoundedViewColors::forId(r.id));
    // The pill's title and colours have changed, so it is flagged before the card's own layout
    // reads its size hint.
    m_position->setNeedsLayout();
    layoutSubviews();
}

int MemberView::stackHeight() const
{
    // Each column is a title, the spacing and a value. For example, 16 + 2 + 20 = 38.
    const int salary = m_salaryTitle->sizeHint().height() + stackSpacing + m_salary->sizeHint().height();
    const int experience =
        m_experienceTitle->sizeHint().height() + stackSpacing + m_experience->sizeHint().height();
    // Both columns take the taller height, so their bottoms line up.
    return std::max(salary, experience);
}

int MemberView::heightFor(int) const
{
    // Mirrors layoutSubviews() from top to bottom. With name 20, birth date 17, stacks 38 and
    // Dismiss 20 it gives 24+82+20+2+17+20+38+16+50+16+20+16 = 321. Only the labels' size hints
    // count, so every width gives the same height.
    return pictureOverhang + 82 + m_name->sizeHint().height() + 2 + m_birthdate->sizeHint().height() + 20 +
           stackHeight() + 16 + 50 + 16 + m_dismiss->sizeHint().height() + 16;
}

void MemberView::layoutSubviews()
{
    const int w = width();
    // Clamped so that a card shorter than the overhang gets an empty panel instead of a negative
    // height.
    m_content->setGeometry(0, pictureOverhang, w, std::max(0, height() - pictureOverhang));
    m_picture->setGeometry((w - picture) / 2, 0, picture, picture);
    const QSize pill = m_position->sizeHint();
    const int pillWidth = std::min(pill.width(), w - 40);
    // The pill's bottom sits 14 below the picture's bottom (at 94), so it overlaps the picture's
    // lower edge. Its width is capped to leave 20 on each side.
    m_position->setGeometry((w - pillWidth) / 2, picture + 14 - UIRoundedView::pillHeight, pillWidth,
                            UIRoundedView::pillHeight);

    // Inside the panel, top down.
    int y = 82;
    const QSize name = m_name->sizeHint();
    m_name->setGeometry((w - name.width()) / 2, y, name.width(), name.height());
    y += name.height() + 2;
    const QSize birth = m_birthdate->sizeHint();
    m_birthdate->setGeometry((w - birth.width()) / 2, y, birth.width(), birth.height());
    y += birth.height() + 20;
    const int stacks = stackHeight();
    // Lays out one column upward from the shared bottom y + stacks. A shorter column gains its
    // extra space above its title.
    auto stack = [y, stacks](Label* section, Label* value, int left, int width) {
        const int valueHeight = value->sizeHint().height();
        const int sectionHeight = section->sizeHint().height();
        // Bottoms aligned, as the two columns are.
        const int bottom = y + stacks;
        value->setGeometry(left, bottom - valueHeight, width, valueHeight);
        section->setGeometry(left, bottom - valueHeight - stackSpacing - sectionHeight, width, sectionHeight);
    };
    // Half the main screen's width, not half the card's width. The salary column runs from 20 to 8
    // short of this point.
    const int experienceLeft = Screen::mainScreenSize().width() / 2;
    stack(m_salaryTitle, m_salary, 20, std::max(0, experienceLeft - 20 - 8));
    stack(m_experienceTitle, m_experience, experienceLeft, std::max(0, w - experienceLeft - 20));
    y += stacks + 16;

    // The buttons stand on the card, above the panel.
    m_replace->setGeometry(20, pictureOverhang + y, std::max(0, w - 40), 50);
    const QSize dismiss = m_dismiss->sizeHint();
    // Dismiss is pinned 16 above the card's bottom. Replace, in contrast, follows the running y.
    m_dismiss->setGeometry((w - dismiss.width()) / 2, height() - 16 - dismiss.height(), dismiss.width(),
                           dismiss.height());
}
