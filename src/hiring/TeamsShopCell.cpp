/*
 * Shows the team kinds in a sideways TableView of 162 by 84 tiles, one per entry of m_teams, with
 * the current kind marked. Each tile is created already selected or not, according to
 * m_currentTeam. setCurrentTeam and taps then recolour every tile through updateSelection. The
 * constructor queues a zero-delay scroll to the current kind, and restoreContentOffset cancels it
 * when the row should come back where it was left.
 */
#include "TeamsShopCell.h"

#include "TeamKindCell.h"
#include "widgets/TableView.h"

TeamsShopCell::TeamsShopCell(QWidget* parent)
    : QWidget(parent), m_teams({Teams::developers, Teams::designers, Teams::marketers, Teams::systemadmins,
                                Teams::mobile_developers, Teams::mobile_designers}),
      m_kinds(new TableView(Qt::Horizontal, this))
{
    setupViews();
    // Once the screen has set the current kind and the row has its size.
    m_initialScroll = Animator::shared().after(this, 0, [this] {
        m_initialScroll = 0;
        scrollToCurrentTeam();
    });
}

void TeamsShopCell::setupViews()
{
    setObjectName(QStringLiteral("cell_teams"));
    m_kinds->setObjectName(QStringLiteral("collectionView_kind"));
    m_kinds->setLengthForRow([](int, int) { return 162; });
    m_kinds->setRowThickness(84);
    m_kinds->setContentInsets(14, 14);
    // m_teams is const, so the row count never changes after construction.
    m_kinds->setNumberOfRows([this] { return int(m_teams.size()); });
    m_kinds->setCellForRow([this](int index) -> QWidget* {
        auto* cell = new TeamKindCell;
        const Teams kind = m_teams.at(index);
        cell->configure(kind);
        // New tiles take their state without a fade, so a tile scrolled into view never animates.
        cell->setSelected(kind == m_currentTeam, false);
        return cell;
    });
    connect(m_kinds, &TableView::rowSelected, this, [this](int index) { didSelectItem(index); });
    connect(m_kinds, &TableView::scrolled, this, &TeamsShopCell::scrolled);
    m_kinds->reloadData();
}

void TeamsShopCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_kinds->setGeometry(rect());
}

void TeamsShopCell::setCurrentTeam(Teams kind)
{
    m_currentTeam = kind;
    updateSelection(false);
}

void TeamsShopCell::updateSelection(bool animated)
{
    for (int i = 0; i < m_kinds->rowCount(); ++i) {
        // Rows whose cell is not a TeamKindCell, or is null, are skipped.
        if (auto* cell = qobject_cast<TeamKindCell*>(m_kinds->cellForRowAt(i)))
            cell->setSelected(cell->kind() == m_currentTeam, animated);
    }
}

void TeamsShopCell::scrollToCurrentTeam()
{
    const int index = int(m_teams.indexOf(m_currentTeam));
    // indexOf gives -1 for a kind missing from the list, and then nothing scrolls.
    if (index >= 0)
        m_kinds->scrollToRow(index, true);
}

void TeamsShopCell::restoreContentOffset(int offset)
{
    // Without this, the queued initial scroll would run later and override the restored offset.
    Animator::shared().cancel(m_initialScroll);
    m_initialScroll = 0;
    m_kinds->setContentOffset(offset, false);
}

void TeamsShopCell::didSelectItem(int index)
{
    // Indexes outside the list are ignored, so no tile changes and no signal is sent.
    if (index < 0 || index >= m_teams.size())
        return;
    m_currentTeam = m_teams.at(index);
    // The tapped kind looks selected whether or not the screen switches to it.
    updateSelection(true);
    Q_EMIT didTapTeam(m_currentTeam);
}
