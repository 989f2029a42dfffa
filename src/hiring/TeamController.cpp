#include "TeamController.h"

#include "NavigationView.h"
#include "ResumeVC.h"
#include "TeamMemberShopCell.h"
#include "TeamsShopCell.h"
#include "core/Game.h"
#include "core/HiringRules.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "widgets/Navigator.h"
#include "widgets/TableView.h"

#include <algorithm>

TeamController::TeamController(Game& game, Navigator& navigator, Teams kind, bool openedByStory,
                               QWidget* parent)
    : Screen(parent), m_game(game), m_navigator(navigator), m_openedByStory(openedByStory),
      m_currentTeam(kind), m_openedTeam(kind), m_overlayTop(new View(this)),
      m_navigation(new NavigationView(Strings::localized(QStringLiteral("shop_team")), this)),
      m_tableView(new TableView(this))
{
    setObjectName(QStringLiteral("hiring"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Color::hex(0x08090D));
    setPalette(p);

    m_overlayTop->setObjectName(QStringLiteral("view_overlay_top"));
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setAllowsSelection(false);
    m_tableView->setContentInsets(listTop, 24);
    // The list scrolls on under the see-through bar, but the kinds row stays
    // put right below it: scrolled up with the list, it slid under the bar's
    // title, back button and dark fade, where nobody could read it.
    connect(m_tableView, &TableView::scrolled, this, [this] { pinKindsRow(); });
    m_tableView->setNumberOfRows([this] { return int(m_resumes.size()) + 1; });
    m_tableView->setCellForRow([this](int row) { return cellForRow(row); });
    m_tableView->setLengthForRow(
        [](int row, int) { return row == 0 ? TeamsShopCell::rowHeight : TeamMemberShopCell::rowHeight; });
    loadResumes();
}

void TeamController::viewDidLoad()
{
    setupViews();
}

void TeamController::setupViews()
{
    m_tableView->lower();
    m_overlayTop->setGradient({Color::hex(0x08090D), Qt::transparent}, QPointF(0, 0), QPointF(0, 1));
    ui::setUserInteractionEnabled(m_overlayTop, false);
    m_overlayTop->raise();
    m_navigation->raise();
    connect(m_navigation, &NavigationView::didTapBack, this, [this] {
        if (NavigationController* nav = navigationController())
            nav->pop(true);
    });
}

void TeamController::layoutSubviews()
{
    m_tableView->setGeometry(rect());
    m_overlayTop->setGeometry(0, 0, width(), 150);
    m_navigation->setGeometry(0, safeArea().top(), width(), 100);
    pinKindsRow(); // laying the list out puts its rows back in their places
}

void TeamController::reloadList()
{
    m_tableView->reloadData();
    pinKindsRow();
}

void TeamController::pinKindsRow()
{
    QWidget* row = m_tableView->cellForRowAt(0);
    if (!row)
        return;
    // Its place in the list plus however far the list has moved: the same
    // place on the screen. Over the candidates, which pass beneath it.
    row->move(row->x(), listTop + std::max(0, m_tableView->contentOffset()));
    row->raise();
}

QWidget* TeamController::cellForRow(int row)
{
    if (row == 0) {
        auto* cell = new TeamsShopCell;
        // Candidates pass beneath it, so it is drawn on the screen's own dark.
        cell->setAutoFillBackground(true);
        cell->setPalette(palette());
        cell->setCurrentTeam(m_currentTeam);
        connect(cell, &TeamsShopCell::didTapTeam, this, &TeamController::selectTeam);
        // A rebuilt row stays where the player left the old one.
        if (m_kindsOffset)
            cell->restoreContentOffset(*m_kindsOffset);
        connect(cell, &TeamsShopCell::scrolled, this, [this](int offset) { m_kindsOffset = offset; });
        return cell;
    }
    const Resume* resume = resumeAt(row);
    if (!resume)
        return nullptr;
    auto* cell = new TeamMemberShopCell;
    cell->configure(*resume, HiringRules::isHired(m_currentTeam, resume->id));
    connect(cell, &TeamMemberShopCell::didTapResume, this, [this, row] { didTapResume(row); });
    return cell;
}

const Resume* TeamController::resumeAt(int row) const
{
    const qsizetype index = qsizetype(row) - 1;
    if (index < 0 || index >= m_resumes.size())
        return nullptr;
    return &m_resumes.at(index);
}

void TeamController::loadResumes()
{
    m_resumes = HiringRules::resumes(m_currentTeam);
    reloadList();
}

void TeamController::selectTeam(Teams kind)
{
    if (m_hired)
        return;
    switch (HiringRules::tapKind(kind, m_currentTeam, m_openedTeam)) {
    case HiringRules::KindTap::Switches:
        m_currentTeam = kind;
        loadResumes(); // the rebuilt row marks the new kind
        return;
    case HiringRules::KindTap::Locked:
        Alert::show(Strings::localized(HiringRules::alertKey(kind)), std::nullopt);
        break;
    case HiringRules::KindTap::Stays:
        break;
    }
    // The row marks whatever is tapped; it goes back to the kind listed.
    if (auto* row = qobject_cast<TeamsShopCell*>(m_tableView->cellForRowAt(0)))
        row->setCurrentTeam(m_currentTeam);
}

void TeamController::didTapResume(int row)
{
    if (m_hired || !resumeAt(row))
        return;
    if (!HiringRules::canOpenResume(m_currentTeam)) {
        Alert::show(Strings::localized(HiringRules::alertKey(m_currentTeam)), std::nullopt);
        return;
    }
    showResume(row);
}

void TeamController::showResume(int row)
{
    const Resume* shown = resumeAt(row);
    if (!shown || presentedScreen())
        return; // one card at a time
    auto* card = new ResumeVC(*shown);
    connect(card, &ResumeVC::didTapHire, this, [this, resume = card->resume(), row] { hire(resume, row); });
    present(card, true);
}

void TeamController::hire(const Resume& resume, int row)
{
    if (m_hired)
        return; // a hire is taken once
    const HiringRules::Hire outcome = m_game.hire(resume, row, m_openedByStory);
    switch (outcome.outcome) {
    case HiringRules::Hire::Outcome::UnknownKind:
        qCWarning(lcHiring).noquote()
            << "the résumé of" << resume.name << "has no known kind:" << resume.type;
        return;
    case HiringRules::Hire::Outcome::Short:
        showTopUpController();
        return;
    case HiringRules::Hire::Outcome::Hired:
        break;
    }
    m_hired = true;
    ui::setUserInteractionEnabled(m_tableView, false);
    ui::setUserInteractionEnabled(m_navigation, false);
    reloadList();
    // Close first, then report: the presenter moves on once it is back on top.
    close();
    Q_EMIT didHireTeam(*outcome.kind, row, resume.identifier, outcome.followUp);
}

void TeamController::close()
{
    NavigationController* nav = navigationController();
    if (nav && nav->top() == this)
        nav->pop(true);
}

void TeamController::showTopUpController()
{
    // The badge and the rows show the money and card as they are once the
    // top-up screen (and any bank screen over it) is gone.
    m_reloadWhenBack = m_navigator.pushTopUp(this, true) != nullptr;
}

void TeamController::viewWillAppear(bool /*animated*/)
{
    if (!m_reloadWhenBack)
        return;
    m_reloadWhenBack = false;
    reloadList();
}
