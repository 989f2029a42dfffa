#include "TeamsShopCell.h"

#include "widgets/TableView.h"
#include "TeamKindCell.h"

TeamsShopCell::TeamsShopCell(QWidget* parent)
    : QWidget(parent), teams({Teams::developers, Teams::designers, Teams::marketers, Teams::systemadmins,
                              Teams::mobile_developers, Teams::mobile_designers}),
      collectionView_kind(new TableView(Qt::Horizontal, this))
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
    collectionView_kind->setObjectName(QStringLiteral("collectionView_kind"));
    collectionView_kind->setLengthForRow([](int, int) { return 162; });
    collectionView_kind->setRowThickness(84);
    collectionView_kind->setContentInsets(14, 14);
    collectionView_kind->setNumberOfRows([this] { return int(teams.size()); });
    collectionView_kind->setCellForRow([this](int index) -> QWidget* {
        auto* cell = new TeamKindCell;
        const Teams kind = teams.at(index);
        cell->configure(kind);
        cell->setSelected(kind == m_currentTeam, false);
        return cell;
    });
    connect(collectionView_kind, &TableView::rowSelected, this, [this](int index) { didSelectItem(index); });
    collectionView_kind->reloadData();
}

void TeamsShopCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    collectionView_kind->setGeometry(rect());
}

void TeamsShopCell::setCurrentTeam(Teams kind)
{
    m_currentTeam = kind;
    updateSelection(false);
}

void TeamsShopCell::updateSelection(bool animated)
{
    for (int i = 0; i < collectionView_kind->rowCount(); ++i) {
        if (auto* cell = qobject_cast<TeamKindCell*>(collectionView_kind->cellForRowAt(i)))
            cell->setSelected(cell->kind() == m_currentTeam, animated);
    }
}

TeamKindCell* TeamsShopCell::kindCell(Teams kind) const
{
    const int index = int(teams.indexOf(kind));
    return qobject_cast<TeamKindCell*>(collectionView_kind->cellForRowAt(index));
}

void TeamsShopCell::scrollToCurrentTeam()
{
    const int index = int(teams.indexOf(m_currentTeam));
    if (index >= 0)
        collectionView_kind->scrollToRow(index, true);
}

void TeamsShopCell::restoreContentOffset(int offset)
{
    Animator::shared().cancel(m_initialScroll);
    m_initialScroll = 0;
    collectionView_kind->setContentOffset(offset, false);
}

void TeamsShopCell::didSelectItem(int index)
{
    if (index < 0 || index >= teams.size())
        return;
    m_currentTeam = teams.at(index);
    // The tapped kind looks selected whether or not the screen switches to it.
    updateSelection(true);
    if (onDidTapTeam)
        onDidTapTeam(m_currentTeam);
}
