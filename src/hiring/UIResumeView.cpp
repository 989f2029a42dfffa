/*
 * Draws the résumé card top to bottom with hand-placed geometry. The drag handle comes first, then
 * the picture with the name, birth date and tag beside it, the biography, an optional languages or
 * programs block, experience and salary side by side, the hire button and the other-options text
 * button. heightFor repeats layoutSubviews' vertical sums, so a caller can size the card before it
 * lays out; a change to either must be made in both. configure fills the texts, shows or hides the
 * optional block by the résumé's type, and lays out again. The buttons' clicks are forwarded
 * unchanged as didTapHire and didTapOther.
 */
#include "UIResumeView.h"

#include "TextButton.h"
#include "core/Teams.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/UIDefaultButton.h"
#include "widgets/UIRoundedView.h"

namespace {

const QColor sectionColor = Color::hex(0x7B829A);

constexpr int side = 20;
constexpr int picture = 80;
constexpr int stackSpacing = 2;

} // namespace

UIResumeView::UIResumeView(QWidget* parent)
    : View(parent),
      m_swipe(new ImageView(QStringLiteral("images_icon_swipe"), Images::ContentMode::Center, this)),
      m_picture(new ImageView(QString(), Images::ContentMode::AspectFill, this)),
      m_name(new Label(QString(), Fonts::bold(17), Qt::white, this)),
      m_birthdate(new Label(QString(), Fonts::bold(14), sectionColor, this)),
      m_position(new UIRoundedView(QStringLiteral("Developer"), this)),
      m_biography(new Label(QString(), Fonts::bold(17), Qt::white, this)),
      m_additionalStack(new QWidget(this)),
      m_experienceTitle(
          new Label(Strings::localized(QStringLiteral("experience")), Fonts::bold(14), sectionColor, this)),
      m_experience(new Label(QString(), Fonts::bold(17), Qt::white, this)),
      m_salaryTitle(
          new Label(Strings::localized(QStringLiteral("salary")), Fonts::bold(14), sectionColor, this)),
      m_salary(new Label(QString(), Fonts::bold(17), Qt::white, this)), m_hire(new UIDefaultButton(this)),
      m_other(new TextButton(Strings::localized(QStringLiteral("otherOptions")), Fonts::bold(16),
                             Color::hex(0x959595), this))
{
    // These two are made here rather than in the initializer list because the header declares them
    // before m_additionalStack, their parent. In that list they would be built while the stack did
    // not exist yet.
    m_additionalTitle = new Label(QString(), Fonts::bold(14), sectionColor, m_additionalStack);
    m_additional = new Label(QString(), Fonts::bold(17), Qt::white, m_additionalStack);
    setupViews();
}

void UIResumeView::setupViews()
{
    setObjectName(QStringLiteral("view_resume"));
    m_swipe->setObjectName(QStringLiteral("imageView_swipe"));
    m_picture->setObjectName(QStringLiteral("imageView_picture"));
    m_name->setObjectName(QStringLiteral("label_name"));
    m_birthdate->setObjectName(QStringLiteral("label_birthdate"));
    m_position->setObjectName(QStringLiteral("view_position"));
    m_biography->setObjectName(QStringLiteral("label_biography"));
    m_additionalStack->setObjectName(QStringLiteral("stackView_additional"));
    m_additionalTitle->setObjectName(QStringLiteral("label_section_additional"));
    m_additional->setObjectName(QStringLiteral("label_additional"));
    m_experienceTitle->setObjectName(QStringLiteral("label_section_experience"));
    m_experience->setObjectName(QStringLiteral("label_experience"));
    m_salaryTitle->setObjectName(QStringLiteral("label_section_salary"));
    m_salary->setObjectName(QStringLiteral("label_salary"));
    setBackgroundColor(Color::hex(0x23293D));
    setCornerRadius(16);
    // Only the top corners are rounded, so the card's bottom edge stays square.
    setMaskedCorners(TopLeft | TopRight);
    m_picture->setCornerRadius(picture / 2);
    m_biography->setNumberOfLines(0);
    m_additional->setNumberOfLines(0);
    // Clicks on the block fall through to the card behind it.
    m_additionalStack->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hire->setObjectName(QStringLiteral("button_hire"));
    // Upper case, as every title of the game's action buttons.
    m_hire->setTitle(Strings::localized(QStringLiteral("hire")).toUpper());
    m_other->setObjectName(QStringLiteral("button_other"));
    connect(m_hire, &QAbstractButton::clicked, this, &UIResumeView::didTapHire);
    connect(m_other, &QAbstractButton::clicked, this, &UIResumeView::didTapOther);
}

void UIResumeView::configure(const Resume& r)
{
    m_name->setText(r.name);
    // Shows the birth date followed by the age in parentheses.
    m_birthdate->setText(r.birthdate + QStringLiteral(" (") + r.age + QLatin1Char(')'));
    m_picture->setImage(r.picture);
    m_position->setTitle(r.position);
    m_position->setColors(RoundedViewColors::forId(r.id));
    m_position->setNeedsLayout();
    m_biography->setText(r.biography);
    m_additional->setText(r.additional);
    m_experience->setText(r.experience);
    m_salary->setText(r.salary);

    // What a candidate knows matters for the makers; for the others the
    // section stays out of the way.
    bool additionalShown = true;
    // When r.type names no kind, the block stays shown and its title keeps whatever text an
    // earlier configure set.
    if (const auto kind = Teams::fromRawValue(r.type)) {
        switch (kind->kind()) {
        case Teams::developers:
            m_additionalTitle->setText(Strings::localized(QStringLiteral("languages")));
            break;
        case Teams::designers:
        case Teams::marketers:
            m_additionalTitle->setText(Strings::localized(QStringLiteral("programs")));
            break;
        case Teams::systemadmins:
        case Teams::mobile_developers:
        case Teams::mobile_designers:
            additionalShown = false;
            break;
        }
    }
    m_additionalStack->setHidden(!additionalShown);
    // Texts and visibility both change the sizes layoutSubviews measures.
    layoutSubviews();
}

int UIResumeView::stackHeight(const Label* section, const Label* value, int width) const
{
    // The section title's line, a gap of 2, then the value wrapped at the given width.
    return section->sizeHint().height() + stackSpacing + value->heightFor(width);
}

int UIResumeView::heightFor(int width) const
{
    const int textWidth = std::max(0, width - 2 * side);
    // The handle sits 16 from the top and is 18 high, with 12 below it, so the name's top is at
    // 46. The picture then starts at 48, and 48 + 80 = 128 is where the biography's 12 gap begins,
    // matching layoutSubviews.
    int h = 16 + 18 + 12; // handle, then the name's line
    h += 2 + picture;     // the picture starts 2 below the name's top
    h += 12 + m_biography->heightFor(textWidth);
    if (!m_additionalStack->isHidden())
        h += 10 + stackHeight(m_additionalTitle, m_additional, textWidth);
    // Experience and salary stand side by side, so only the taller of the two adds height.
    h += 12 + std::max(stackHeight(m_experienceTitle, m_experience, textWidth),
                       stackHeight(m_salaryTitle, m_salary, textWidth));
    // A 20 gap, the 47 high hire button, a 16 gap, the other-options button, and 16 below it.
    h += 20 + 47 + 16 + m_other->sizeHint().height() + 16;
    return h;
}

void UIResumeView::layoutSubviews()
{
    const int w = width();
    const int textWidth = std::max(0, w - 2 * side);
    // A 54 by 18 handle, centred horizontally, 16 below the top.
    m_swipe->setGeometry((w - 54) / 2, 16, 54, 18);
    const int nameTop = 16 + 18 + 12;
    const int pictureTop = nameTop + 2;
    m_picture->setGeometry(side, pictureTop, picture, picture);
    const int textLeft = side + picture + 16;
    const QSize name = m_name->sizeHint();
    m_name->setGeometry(textLeft, nameTop, std::min(name.width(), w - textLeft - side), name.height());
    const QSize birth = m_birthdate->sizeHint();
    m_birthdate->setGeometry(textLeft, nameTop + name.height() + 2,
                             std::min(birth.width(), w - textLeft - side), birth.height());
    const QSize pill = m_position->sizeHint();
    // The tag's bottom lies 2 below the picture's bottom: with picture top 48, that is 130 -
    // pillHeight.
    m_position->setGeometry(textLeft, pictureTop + picture + 2 - UIRoundedView::pillHeight,
                            std::min(pill.width(), w - textLeft - side), UIRoundedView::pillHeight);

    int y = pictureTop + picture + 12;
    const int bio = m_biography->heightFor(textWidth);
    m_biography->setGeometry(side, y, textWidth, bio);
    y += bio;
    if (!m_additionalStack->isHidden()) {
        y += 10;
        const int sectionHeight = m_additionalTitle->sizeHint().height();
        const int valueHeight = m_additional->heightFor(textWidth);
        m_additionalStack->setGeometry(side, y, textWidth, sectionHeight + stackSpacing + valueHeight);
        m_additionalTitle->setGeometry(0, 0, textWidth, sectionHeight);
        m_additional->setGeometry(0, sectionHeight + stackSpacing, textWidth, valueHeight);
        y += m_additionalStack->height();
    }
    y += 12;
    // Each column is as wide as the wider of its title and value. The lambda returns the column's
    // right edge, so the next column can start after it.
    auto stack = [y](Label* section, Label* value, int left) {
        const QSize s = section->sizeHint();
        const QSize v = value->sizeHint();
        const int width = std::max(s.width(), v.width());
        section->setGeometry(left, y, width, s.height());
        value->setGeometry(left, y + s.height() + stackSpacing, width, v.height());
        return left + width;
    };
    const int experienceRight = stack(m_experienceTitle, m_experience, side);
    // The salary column starts 36 after the experience column ends.
    stack(m_salaryTitle, m_salary, experienceRight + 36);
    // Advances by the same measure heightFor adds, so the buttons land where heightFor expects
    // them.
    y += std::max(stackHeight(m_experienceTitle, m_experience, textWidth),
                  stackHeight(m_salaryTitle, m_salary, textWidth));

    y += 20;
    m_hire->setGeometry(side, y, textWidth, 47);
    const QSize other = m_other->sizeHint();
    // The other-options button is centred 16 below the hire button.
    m_other->setGeometry((w - other.width()) / 2, y + 47 + 16, other.width(), other.height());
}
