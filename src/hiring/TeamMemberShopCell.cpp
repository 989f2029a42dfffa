#include "TeamMemberShopCell.h"

#include "core/HiringRules.h"
#include "widgets/UIRoundedView.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "widgets/UIDefaultButton.h"

TeamMemberShopCell::TeamMemberShopCell(QWidget* parent)
    : QWidget(parent), view_background(new View(this)),
      imageView_picture(new ImageView(QString(), Images::ContentMode::AspectFill, view_background)),
      label_name(new Label(QString(), Fonts::bold(17), Qt::white, view_background)),
      label_age(new Label(QString(), Fonts::bold(16), Color::hex(0xBABABA), view_background)),
      view_position(new UIRoundedView(QStringLiteral("Developer"), view_background)),
      label_section_salary(new Label(Strings::localized(QStringLiteral("salary")), Fonts::bold(16),
                                     Color::hex(0x93959F), view_background)),
      label_salary(new Label(QString(), Fonts::bold(17), Qt::white, view_background)),
      label_section_experience(new Label(Strings::localized(QStringLiteral("experience")), Fonts::bold(16),
                                         Color::hex(0x93959F), view_background)),
      label_experience(new Label(QString(), Fonts::bold(17), Qt::white, view_background)),
      button_learnMore(new UIDefaultButton(view_background))
{
    setupViews();
}

void TeamMemberShopCell::setupViews()
{
    setObjectName(QStringLiteral("cell_member"));
    view_background->setBackgroundColor(Color::hex(0x14161F));
    view_background->setCornerRadius(14);
    imageView_picture->setCornerRadius(30);
    button_learnMore->setObjectName(QStringLiteral("button_learnMore"));
    connect(button_learnMore, &QAbstractButton::clicked, this, [this] { button_learnMore_tapped(); });
}

void TeamMemberShopCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void TeamMemberShopCell::layoutContent()
{
    view_background->setGeometry(20, 6, std::max(0, width() - 40), std::max(0, height() - 12));
    const int w = view_background->width();
    const int h = view_background->height();
    imageView_picture->setGeometry(20, 20, 60, 60);
    const int textLeft = 20 + 60 + 16;
    const QSize age = label_age->sizeHint();
    const QSize name = label_name->sizeHint();
    const int nameWidth = std::min(name.width(), w - textLeft - 20 - 6 - age.width());
    label_name->setGeometry(textLeft, 20, std::max(0, nameWidth), name.height());
    label_age->setGeometry(label_name->geometry().right() + 1 + 6,
                           label_name->geometry().bottom() + 1 - age.height(), age.width(), age.height());
    const QSize pill = view_position->sizeHint();
    view_position->setGeometry(textLeft, label_name->geometry().bottom() + 1 + 6,
                               std::min(pill.width(), w - textLeft - 20), UIRoundedView::pillHeight);

    // Two columns under the picture: salary, then experience from the middle.
    const int columnTop = 20 + 60 + 12;
    const int experienceLeft = (Screen::mainScreenSize().width() - 20) / 2;
    auto column = [columnTop](Label* section, Label* value, int left, int width) {
        const int sectionHeight = section->sizeHint().height();
        section->setGeometry(left, columnTop, width, sectionHeight);
        value->setGeometry(left, columnTop + sectionHeight, width, value->sizeHint().height());
    };
    column(label_section_salary, label_salary, 20, std::max(0, experienceLeft - 20 - 8));
    column(label_section_experience, label_experience, experienceLeft, std::max(0, w - experienceLeft - 20));
    button_learnMore->setGeometry(20, h - 20 - 53, std::max(0, w - 40), 53);
}

void TeamMemberShopCell::configure(const Resume& resume, Teams kind)
{
    imageView_picture->setImage(resume.picture);
    label_name->setText(resume.name);
    label_age->setText(resume.age);
    label_salary->setText(resume.salary);
    label_experience->setText(resume.experience);
    view_position->setTitle(resume.position);
    view_position->setColors(RoundedViewColors::forId(resume.id));
    view_position->setNeedsLayout();

    m_hired = HiringRules::isHired(kind, resume.id);
    if (m_hired) {
        paintButton(Color::hex(0x4D4D4D), Color::hex(0x312F2F), Color::hex(0x443838));
        button_learnMore->setTitle(Strings::localized(QStringLiteral("purchased")));
    } else {
        paintButton(Color::hex(0x2859EB), Color::hex(0x00238B), Color::hex(0x1F47BE));
        button_learnMore->setTitle(Strings::localized(QStringLiteral("learnMore")).toUpper());
    }
    layoutContent();
}

void TeamMemberShopCell::paintButton(const QColor& main, const QColor& base, const QColor& highlighted)
{
    button_learnMore->setMainColour(main);
    button_learnMore->setBackgroundColour(base);
    button_learnMore->setHighlightedColour(highlighted);
}

void TeamMemberShopCell::button_learnMore_tapped()
{
    // The hired candidate's button is only a label.
    if (m_hired)
        return;
    if (onDidTapResume)
        onDidTapResume();
}
