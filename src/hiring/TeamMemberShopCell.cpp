/*
 * Builds one candidate row of the hiring list from child widgets on a dark rounded background,
 * placed by hand rather than by a Qt layout. The constructor creates every child, and setupViews
 * names, styles and wires them. configure fills the texts from a Resume, picks the button's
 * colours and title from the hired flag, and lays the row out again, as every resize does. The
 * flag stored by configure is what button_learnMore_tapped reads to decide whether a tap becomes
 * didTapResume.
 */
#include "TeamMemberShopCell.h"

#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "widgets/UIDefaultButton.h"
#include "widgets/UIRoundedView.h"

// Members are built in the order the header declares them, and m_background comes first there, so
// it already exists when the children that take it as parent are created.
TeamMemberShopCell::TeamMemberShopCell(QWidget* parent)
    : QWidget(parent), m_background(new View(this)),
      m_picture(new ImageView(QString(), Images::ContentMode::AspectFill, m_background)),
      m_name(new Label(QString(), Fonts::bold(17), Qt::white, m_background)),
      m_age(new Label(QString(), Fonts::bold(16), Color::hex(0xBABABA), m_background)),
      m_position(new UIRoundedView(QStringLiteral("Developer"), m_background)),
      m_salaryTitle(new Label(Strings::localized(QStringLiteral("salary")), Fonts::bold(16),
                              Color::hex(0x93959F), m_background)),
      m_salary(new Label(QString(), Fonts::bold(17), Qt::white, m_background)),
      m_experienceTitle(new Label(Strings::localized(QStringLiteral("experience")), Fonts::bold(16),
                                  Color::hex(0x93959F), m_background)),
      m_experience(new Label(QString(), Fonts::bold(17), Qt::white, m_background)),
      m_learnMore(new UIDefaultButton(m_background))
{
    setupViews();
}

void TeamMemberShopCell::setupViews()
{
    setObjectName(QStringLiteral("cell_member"));
    m_background->setObjectName(QStringLiteral("view_background"));
    m_picture->setObjectName(QStringLiteral("imageView_picture"));
    m_name->setObjectName(QStringLiteral("label_name"));
    m_age->setObjectName(QStringLiteral("label_age"));
    m_position->setObjectName(QStringLiteral("view_position"));
    m_salaryTitle->setObjectName(QStringLiteral("label_section_salary"));
    m_salary->setObjectName(QStringLiteral("label_salary"));
    m_experienceTitle->setObjectName(QStringLiteral("label_section_experience"));
    m_experience->setObjectName(QStringLiteral("label_experience"));
    m_background->setBackgroundColor(Color::hex(0x14161F));
    m_background->setCornerRadius(14);
    m_picture->setCornerRadius(30);
    m_learnMore->setObjectName(QStringLiteral("button_learnMore"));
    // The lambda checks m_hired first, so a tap on the hired candidate's button never reaches the
    // signal.
    connect(m_learnMore, &QAbstractButton::clicked, this, [this] { button_learnMore_tapped(); });
}

void TeamMemberShopCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void TeamMemberShopCell::layoutContent()
{
    // The background is inset 20 at each side and 6 at the top and bottom, clamped at zero for
    // tiny sizes. For example, a 375 by 236 row gives a 335 by 224 background at (20, 6), and
    // every later geometry is in that background's coordinates.
    m_background->setGeometry(20, 6, std::max(0, width() - 40), std::max(0, height() - 12));
    const int w = m_background->width();
    const int h = m_background->height();
    m_picture->setGeometry(20, 20, 60, 60);
    const int textLeft = 20 + 60 + 16;
    const QSize age = m_age->sizeHint();
    const QSize name = m_name->sizeHint();
    // The name gives up width so that the age still fits after it: picture edge 96, right margin
    // 20, gap 6. With w = 335 and an age 30 wide, the name gets at most 335 - 96 - 20 - 6 - 30 =
    // 183.
    const int nameWidth = std::min(name.width(), w - textLeft - 20 - 6 - age.width());
    m_name->setGeometry(textLeft, 20, std::max(0, nameWidth), name.height());
    // QRect::right() and bottom() are one short of the edge, hence the +1. The age sits 6 after
    // the name and shares its bottom line.
    m_age->setGeometry(m_name->geometry().right() + 1 + 6, m_name->geometry().bottom() + 1 - age.height(),
                       age.width(), age.height());
    const QSize pill = m_position->sizeHint();
    // The tag sits 6 below the name, no wider than the room left before the right margin.
    m_position->setGeometry(textLeft, m_name->geometry().bottom() + 1 + 6,
                            std::min(pill.width(), w - textLeft - 20), UIRoundedView::pillHeight);

    // Two columns under the picture: salary, then experience from the middle.
    const int columnTop = 20 + 60 + 12;
    // This comes from the main screen's width, not the cell's, so the second column starts at the
    // same x for every row. A 375 wide screen gives 177, which leaves the salary column 177 - 28 =
    // 149.
    const int experienceLeft = (Screen::mainScreenSize().width() - 20) / 2;
    auto column = [columnTop](Label* section, Label* value, int left, int width) {
        const int sectionHeight = section->sizeHint().height();
        section->setGeometry(left, columnTop, width, sectionHeight);
        value->setGeometry(left, columnTop + sectionHeight, width, value->sizeHint().height());
    };
    column(m_salaryTitle, m_salary, 20, std::max(0, experienceLeft - 20 - 8));
    column(m_experienceTitle, m_experience, experienceLeft, std::max(0, w - experienceLeft - 20));
    // A 53 high button across the background, 20 above its bottom edge.
    m_learnMore->setGeometry(20, h - 20 - 53, std::max(0, w - 40), 53);
}

void TeamMemberShopCell::configure(const Resume& resume, bool hired)
{
    m_picture->setImage(resume.picture);
    m_name->setText(resume.name);
    m_age->setText(resume.age);
    m_salary->setText(resume.salary);
    m_experience->setText(resume.experience);
    m_position->setTitle(resume.position);
    // The tag's colours follow the résumé's id, so the same candidate always gets the same
    // colours.
    m_position->setColors(RoundedViewColors::forId(resume.id));
    m_position->setNeedsLayout();

    m_hired = hired;
    // The hired candidate gets a grey button titled "purchased". Any other candidate gets a blue
    // one with the upper-cased "learnMore" title.
    if (m_hired) {
        paintButton(Color::hex(0x4D4D4D), Color::hex(0x312F2F), Color::hex(0x443838));
        m_learnMore->setTitle(Strings::localized(QStringLiteral("purchased")));
    } else {
        paintButton(Color::hex(0x2859EB), Color::hex(0x00238B), Color::hex(0x1F47BE));
        m_learnMore->setTitle(Strings::localized(QStringLiteral("learnMore")).toUpper());
    }
    // New texts change every sizeHint that layoutContent measures, so the row is placed again at
    // once rather than waiting for the next resize.
    layoutContent();
}

void TeamMemberShopCell::paintButton(const QColor& main, const QColor& base, const QColor& highlighted)
{
    m_learnMore->setMainColour(main);
    m_learnMore->setBackgroundColour(base);
    m_learnMore->setHighlightedColour(highlighted);
}

void TeamMemberShopCell::button_learnMore_tapped()
{
    // The hired candidate's button is only a label.
    if (m_hired)
        return;
    Q_EMIT didTapResume();
}
