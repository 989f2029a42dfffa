#include "TeamController.h"

#include "core/HiringRules.h"
#include "NavigationView.h"
#include "ResumeVC.h"
#include "TeamMemberShopCell.h"
#include "TeamsShopCell.h"
#include "UIResumeView.h"
#include "bank/UITopUpController.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/NavigationController.h"
#include "widgets/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

#include <QPointer>

TeamController::TeamController(QWidget* parent)
    : Screen(parent), view_overlay_top(new View(this)),
      view_navigation(new NavigationView(Strings::localized(QStringLiteral("shop_team")), this)),
      tableView(new TableView(this))
{
    setObjectName(QStringLiteral("hiring"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Color::hex(0x08090D));
    setPalette(p);

    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setAllowsSelection(false);
    tableView->setContentInsets(100, 24);
    tableView->setNumberOfRows([this] { return int(resumes.size()) + 1; });
    tableView->setCellForRow([this](int row) { return cellForRow(row); });
    tableView->setLengthForRow([](int row, int) {
        return row == 0 ? TeamsShopCell::rowHeight : TeamMemberShopCell::rowHeight;
    });
}

void TeamController::viewDidLoad()
{
    m_openedTeam = currentTeam;
    setupViews();
    if (!fromGameScreen)
        loadResumes();
}

void TeamController::setupViews()
{
    tableView->lower();
    view_overlay_top->setGradient({Color::hex(0x08090D), Qt::transparent}, QPointF(0, 0), QPointF(0, 1));
    ui::setUserInteractionEnabled(view_overlay_top, false);
    view_overlay_top->raise();
    view_navigation->raise();
    view_navigation->onDidTappedBack = [this] {
        if (NavigationController* nav = navigationController())
            nav->pop(true);
    };
}

void TeamController::layoutSubviews()
{
    tableView->setGeometry(rect());
    view_overlay_top->setGeometry(0, 0, width(), 150);
    view_navigation->setGeometry(0, safeArea().top(), width(), 100);
}

QWidget* TeamController::cellForRow(int row)
{
    if (row == 0) {
        auto* cell = new TeamsShopCell;
        cell->setCurrentTeam(currentTeam);
        cell->onDidTapTeam = [this](Teams kind) { selectTeam(kind); };
        // A rebuilt row stays where the player left the old one.
        if (m_kindsOffset)
            cell->restoreContentOffset(*m_kindsOffset);
        connect(cell->collectionView_kind, &TableView::scrolled, this,
                [this](int offset) { m_kindsOffset = offset; });
        return cell;
    }
    const Resume* resume = resumeAt(row);
    if (!resume)
        return nullptr;
    auto* cell = new TeamMemberShopCell;
    cell->configure(*resume, currentTeam);
    cell->onDidTapResume = [this, row] { didTapResume(row); };
    return cell;
}

const Resume* TeamController::resumeAt(int row) const
{
    const qsizetype index = qsizetype(row) - 1;
    if (index < 0 || index >= resumes.size())
        return nullptr;
    return &resumes.at(index);
}

void TeamController::loadResumes()
{
    resumes = HiringRules::resumes(currentTeam);
    tableView->reloadData();
}

void TeamController::selectTeam(Teams kind)
{
    if (m_hired)
        return;
    // The kind the screen was opened for stays reachable even before anyone
    // of it is hired: the story sent the player here to hire one.
    if (kind != currentTeam && (HiringRules::canSwitchTo(kind) || kind == m_openedTeam)) {
        currentTeam = kind;
        loadResumes(); // the rebuilt row marks the new kind
        return;
    }
    if (kind != currentTeam)
        Alert::show(Strings::localized(HiringRules::alertKey(kind)), std::nullopt);
    // The row marks whatever is tapped; it goes back to the kind listed.
    if (auto* row = qobject_cast<TeamsShopCell*>(tableView->cellForRowAt(0)))
        row->setCurrentTeam(currentTeam);
}

void TeamController::didTapResume(int row)
{
    if (m_hired || !resumeAt(row))
        return;
    if (!HiringRules::canOpenResume(currentTeam)) {
        Alert::show(Strings::localized(HiringRules::alertKey(currentTeam)), std::nullopt);
        return;
    }
    showResume(row);
}

void TeamController::showResume(int row)
{
    const Resume* shown = resumeAt(row);
    if (!shown || presentedScreen())
        return; // one card at a time
    const Resume resume = *shown;
    auto* card = new ResumeVC;
    card->modalPresentationStyle = PresentationStyle::OverCurrentContext;
    card->resume = resume;
    card->view_resume->resume = resume;
    card->view_resume->configure();
    card->onDidTappedHire = [self = QPointer<TeamController>(this), resume, row] {
        if (self)
            self->hire(resume, row);
    };
    present(card, true);
}

void TeamController::hire(const Resume& resume, int row)
{
    if (m_hired)
        return; // a hire is taken once
    const HiringRules::Hire outcome = HiringRules::hire(resume, row, fromGameScreen);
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
    ui::setUserInteractionEnabled(tableView, false);
    ui::setUserInteractionEnabled(view_navigation, false);
    tableView->reloadData();
    // Close first, then report: the presenter moves on once it is back on top.
    const auto report = onDidHireTeam;
    close();
    if (report)
        report(*outcome.kind, row, resume.identifier, outcome.followUp);
}

void TeamController::close()
{
    NavigationController* nav = navigationController();
    if (nav && nav->top() == this)
        nav->pop(true);
}

void TeamController::showTopUpController()
{
    UITopUpController::pushOn(this, true, [self = QPointer<TeamController>(this)](qint64, qint64) {
        if (self)
            self->tableView->reloadData();
    });
}
