#include "UIResumeView.h"

#include "TextButton.h"
#include "widgets/UIRoundedView.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "core/Teams.h"
#include "widgets/UIDefaultButton.h"

namespace {

const QColor sectionColor = Color::hex(0x7B829A);

constexpr int side = 20;
constexpr int picture = 80;
constexpr int stackSpacing = 2;

} // namespace

UIResumeView::UIResumeView(QWidget* parent)
    : View(parent),
      imageView_swipe(new ImageView(QStringLiteral("images_icon_swipe"), Images::ContentMode::Center, this)),
      imageView_picture(new ImageView(QString(), Images::ContentMode::AspectFill, this)),
      label_name(new Label(QString(), Fonts::bold(17), Qt::white, this)),
      label_birthdate(new Label(QString(), Fonts::bold(14), sectionColor, this)),
      view_position(new UIRoundedView(QStringLiteral("Developer"), this)),
      label_biography(new Label(QString(), Fonts::bold(17), Qt::white, this)),
      stackView_additional(new QWidget(this)),
      label_section_experience(
          new Label(Strings::localized(QStringLiteral("experience")), Fonts::bold(14), sectionColor, this)),
      label_experience(new Label(QString(), Fonts::bold(17), Qt::white, this)),
      label_section_salary(
          new Label(Strings::localized(QStringLiteral("salary")), Fonts::bold(14), sectionColor, this)),
      label_salary(new Label(QString(), Fonts::bold(17), Qt::white, this)),
      button_hire(new UIDefaultButton(this)),
      button_other(new TextButton(Strings::localized(QStringLiteral("otherOptions")), Fonts::bold(16),
                                  Color::hex(0x959595), this))
{
    label_section_additional = new Label(QString(), Fonts::bold(14), sectionColor, stackView_additional);
    label_additional = new Label(QString(), Fonts::bold(17), Qt::white, stackView_additional);
    setupViews();
}

void UIResumeView::setupViews()
{
    setObjectName(QStringLiteral("view_resume"));
    setBackgroundColor(Color::hex(0x23293D));
    setCornerRadius(16);
    setMaskedCorners(TopLeft | TopRight);
    imageView_picture->setCornerRadius(picture / 2);
    label_biography->setNumberOfLines(0);
    label_additional->setNumberOfLines(0);
    stackView_additional->setAttribute(Qt::WA_TransparentForMouseEvents);
    button_hire->setObjectName(QStringLiteral("button_hire"));
    // Upper case, as every title of the game's action buttons.
    button_hire->setTitle(Strings::localized(QStringLiteral("hire")).toUpper());
    button_other->setObjectName(QStringLiteral("button_other"));
    connect(button_hire, &QAbstractButton::clicked, this, [this] { button_hire_tapped(); });
    connect(button_other, &QAbstractButton::clicked, this, [this] { button_other_tapped(); });
}

void UIResumeView::configure()
{
    if (!resume)
        return;
    const Resume& r = *resume;
    label_name->setText(r.name);
    label_birthdate->setText(r.birthdate + QStringLiteral(" (") + r.age + QLatin1Char(')'));
    imageView_picture->setImage(r.picture);
    view_position->setTitle(r.position);
    view_position->setColors(RoundedViewColors::forId(r.id));
    view_position->setNeedsLayout();
    label_biography->setText(r.biography);
    label_additional->setText(r.additional);
    label_experience->setText(r.experience);
    label_salary->setText(r.salary);

    // What a candidate knows matters for the makers; for the others the
    // section stays out of the way.
    bool additionalShown = true;
    if (const auto kind = Teams::fromRawValue(r.type)) {
        switch (kind->kind()) {
        case Teams::developers:
            label_section_additional->setText(Strings::localized(QStringLiteral("languages")));
            break;
        case Teams::designers:
        case Teams::marketers:
            label_section_additional->setText(Strings::localized(QStringLiteral("programs")));
            break;
        case Teams::systemadmins:
        case Teams::mobile_developers:
        case Teams::mobile_designers:
            additionalShown = false;
            break;
        }
    }
    stackView_additional->setHidden(!additionalShown);
    layoutSubviews();
}

int UIResumeView::stackHeight(const Label* section, const Label* value, int width) const
{
    return section->sizeHint().height() + stackSpacing + value->heightFor(width);
}

int UIResumeView::heightFor(int width) const
{
    const int textWidth = std::max(0, width - 2 * side);
    int h = 16 + 18 + 12; // handle, then the name's line
    h += 2 + picture;     // the picture starts 2 below the name's top
    h += 12 + label_biography->heightFor(textWidth);
    if (!stackView_additional->isHidden())
        h += 10 + stackHeight(label_section_additional, label_additional, textWidth);
    h += 12 + std::max(stackHeight(label_section_experience, label_experience, textWidth),
                       stackHeight(label_section_salary, label_salary, textWidth));
    h += 20 + 47 + 16 + button_other->sizeHint().height() + 16;
    return h;
}

void UIResumeView::layoutSubviews()
{
    const int w = width();
    const int textWidth = std::max(0, w - 2 * side);
    imageView_swipe->setGeometry((w - 54) / 2, 16, 54, 18);
    const int nameTop = 16 + 18 + 12;
    const int pictureTop = nameTop + 2;
    imageView_picture->setGeometry(side, pictureTop, picture, picture);
    const int textLeft = side + picture + 16;
    const QSize name = label_name->sizeHint();
    label_name->setGeometry(textLeft, nameTop, std::min(name.width(), w - textLeft - side), name.height());
    const QSize birth = label_birthdate->sizeHint();
    label_birthdate->setGeometry(textLeft, nameTop + name.height() + 2,
                                 std::min(birth.width(), w - textLeft - side), birth.height());
    const QSize pill = view_position->sizeHint();
    view_position->setGeometry(textLeft, pictureTop + picture + 2 - UIRoundedView::pillHeight,
                               std::min(pill.width(), w - textLeft - side), UIRoundedView::pillHeight);

    int y = pictureTop + picture + 12;
    const int bio = label_biography->heightFor(textWidth);
    label_biography->setGeometry(side, y, textWidth, bio);
    y += bio;
    if (!stackView_additional->isHidden()) {
        y += 10;
        const int sectionHeight = label_section_additional->sizeHint().height();
        const int valueHeight = label_additional->heightFor(textWidth);
        stackView_additional->setGeometry(side, y, textWidth, sectionHeight + stackSpacing + valueHeight);
        label_section_additional->setGeometry(0, 0, textWidth, sectionHeight);
        label_additional->setGeometry(0, sectionHeight + stackSpacing, textWidth, valueHeight);
        y += stackView_additional->height();
    }
    y += 12;
    auto stack = [y](Label* section, Label* value, int left) {
        const QSize s = section->sizeHint();
        const QSize v = value->sizeHint();
        const int width = std::max(s.width(), v.width());
        section->setGeometry(left, y, width, s.height());
        value->setGeometry(left, y + s.height() + stackSpacing, width, v.height());
        return left + width;
    };
    const int experienceRight = stack(label_section_experience, label_experience, side);
    stack(label_section_salary, label_salary, experienceRight + 36);
    y += std::max(stackHeight(label_section_experience, label_experience, textWidth),
                  stackHeight(label_section_salary, label_salary, textWidth));

    y += 20;
    button_hire->setGeometry(side, y, textWidth, 47);
    const QSize other = button_other->sizeHint();
    button_other->setGeometry((w - other.width()) / 2, y + 47 + 16, other.width(), other.height());
}

void UIResumeView::button_hire_tapped()
{
    if (onDidTappedHire)
        onDidTappedHire();
}

void UIResumeView::button_other_tapped()
{
    if (onDidTappedOther)
        onDidTappedOther();
}
