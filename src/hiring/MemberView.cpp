#include "MemberView.h"

#include "core/HiringRules.h"
#include "ReplaceButton.h"
#include "core/Resume.h"
#include "TextButton.h"
#include "widgets/UIRoundedView.h"
#include "platform/Log.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "core/JSONManager.h"

#include <algorithm>

namespace {

constexpr int picture = 80;
// The picture stands this far above the white panel.
constexpr int pictureOverhang = 24;
constexpr int stackSpacing = 2;

} // namespace

MemberView::MemberView(Team shown, QWidget* parent)
    : View(parent), member(shown),
      imageView_picture(new ImageView(QString(), Images::ContentMode::AspectFill, this)),
      view_content(new View(this)), view_position(new UIRoundedView(QStringLiteral("Developer"), this)),
      label_name(new Label(QString(), Fonts::bold(17), Qt::black, view_content)),
      label_birthdate(new Label(QString(), Fonts::bold(14), Color::hex(0xA4A4A4), view_content)),
      label_section_salary(
          new Label(QStringLiteral("Salary:"), Fonts::bold(13), Color::hex(0x888888), view_content)),
      label_salary(new Label(QString(), Fonts::bold(17), Qt::black, view_content)),
      label_section_experience(
          new Label(QStringLiteral("Experience:"), Fonts::bold(13), Color::hex(0x888888), view_content)),
      label_experience(new Label(QString(), Fonts::bold(17), Qt::black, view_content)),
      button_replace(new ReplaceButton(this)),
      button_dismiss(
          new TextButton(QStringLiteral("Dismiss"), Fonts::extraBold(15), Color::hex(0xA5A5A5), this))
{
    setupViews();
}

void MemberView::setupViews()
{
    setObjectName(QStringLiteral("view_member"));
    view_content->setBackgroundColor(Qt::white);
    view_content->setCornerRadius(24);
    imageView_picture->setCornerRadius(picture / 2);
    imageView_picture->setBorder(4, Qt::white);
    imageView_picture->raise();
    view_position->raise();
    button_replace->setObjectName(QStringLiteral("button_replace"));
    button_dismiss->setObjectName(QStringLiteral("button_dismiss"));
    connect(button_replace, &QAbstractButton::clicked, this, [this] { button_replace_tapped(); });
    connect(button_dismiss, &QAbstractButton::clicked, this, [this] { button_dismiss_tapped(); });
    configure(member);
}

void MemberView::configure(Team shown)
{
    member = shown;
    imageView_picture->setImage(member.pictureName());
    label_name->setText(member.displayName());
    // The résumé of the person at the desk: their own role, birthday, salary
    // and experience, not those of whoever heads the kind's list.
    const QList<Resume> candidates = HiringRules::resumes(HiringRules::kindOf(member));
    const auto own = std::find_if(candidates.cbegin(), candidates.cend(),
                                  [this](const Resume& r) { return r.identifier == member.rawValue(); });
    const Resume r = own != candidates.cend() ? *own : Resume{};
    label_salary->setText(r.salary);
    label_experience->setText(r.experience);
    label_birthdate->setText(QStringLiteral("Born ") + r.birthdate);
    view_position->setTitle(r.position);
    view_position->setColors(RoundedViewColors::forId(r.id));
    view_position->setNeedsLayout();
    layoutSubviews();
}

int MemberView::stackHeight() const
{
    const int salary =
        label_section_salary->sizeHint().height() + stackSpacing + label_salary->sizeHint().height();
    const int experience =
        label_section_experience->sizeHint().height() + stackSpacing + label_experience->sizeHint().height();
    return std::max(salary, experience);
}

int MemberView::heightFor(int) const
{
    return pictureOverhang + 82 + label_name->sizeHint().height() + 2 + label_birthdate->sizeHint().height() +
           20 + stackHeight() + 16 + 50 + 16 + button_dismiss->sizeHint().height() + 16;
}

void MemberView::layoutSubviews()
{
    const int w = width();
    view_content->setGeometry(0, pictureOverhang, w, std::max(0, height() - pictureOverhang));
    imageView_picture->setGeometry((w - picture) / 2, 0, picture, picture);
    const QSize pill = view_position->sizeHint();
    const int pillWidth = std::min(pill.width(), w - 40);
    view_position->setGeometry((w - pillWidth) / 2, picture + 14 - UIRoundedView::pillHeight, pillWidth,
                               UIRoundedView::pillHeight);

    // Inside the panel, top down.
    int y = 82;
    const QSize name = label_name->sizeHint();
    label_name->setGeometry((w - name.width()) / 2, y, name.width(), name.height());
    y += name.height() + 2;
    const QSize birth = label_birthdate->sizeHint();
    label_birthdate->setGeometry((w - birth.width()) / 2, y, birth.width(), birth.height());
    y += birth.height() + 20;
    const int stacks = stackHeight();
    auto stack = [y, stacks](Label* section, Label* value, int left, int width) {
        const int valueHeight = value->sizeHint().height();
        const int sectionHeight = section->sizeHint().height();
        // Bottoms aligned, as the two columns are.
        const int bottom = y + stacks;
        value->setGeometry(left, bottom - valueHeight, width, valueHeight);
        section->setGeometry(left, bottom - valueHeight - stackSpacing - sectionHeight, width, sectionHeight);
    };
    const int experienceLeft = Screen::mainScreenSize().width() / 2;
    stack(label_section_salary, label_salary, 20, std::max(0, experienceLeft - 20 - 8));
    stack(label_section_experience, label_experience, experienceLeft, std::max(0, w - experienceLeft - 20));
    y += stacks + 16;

    // The buttons stand on the card, above the panel.
    button_replace->setGeometry(20, pictureOverhang + y, std::max(0, w - 40), 50);
    const QSize dismiss = button_dismiss->sizeHint();
    button_dismiss->setGeometry((w - dismiss.width()) / 2, height() - 16 - dismiss.height(), dismiss.width(),
                                dismiss.height());
}

void MemberView::button_replace_tapped()
{
    qCDebug(lcHiring) << "tap replace";
    if (onDidTapReplace)
        onDidTapReplace(member);
}

void MemberView::button_dismiss_tapped()
{
    qCDebug(lcHiring) << "tap dismiss";
    if (onDidTapDismiss)
        onDidTapDismiss();
}
