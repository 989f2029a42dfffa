#pragma once

#include "core/Teams.h"
#include "platform/ui/Animator.h"

#include <QList>
#include <QWidget>

class TableView;

/// The first row of the hiring list: the six team kinds side by side in a
/// row that scrolls sideways, the current kind in gold. A tap on a kind is
/// reported; whether the list switches to it is the hiring screen's call.
///
/// Children, by object name: the sideways list "collectionView_kind" and in
/// it a tile per kind ("kind_Developers"..., TeamKindCell).
class TeamsShopCell : public QWidget {
    Q_OBJECT
public:
    explicit TeamsShopCell(QWidget* parent = nullptr);

    /// The kinds in the row's order: mobile developers come before mobile
    /// designers here.
    const QList<Teams>& teams() const { return m_teams; }

    Teams currentTeam() const { return m_currentTeam; }
    /// Marks the kind's tile selected (at once) and every other one not.
    void setCurrentTeam(Teams kind);

    /// Scrolls the current kind's tile to the left edge, animated.
    void scrollToCurrentTeam();
    /// Puts the row back where an earlier row of the same list was left,
    /// instead of scrolling to the current kind once the row is shown.
    void restoreContentOffset(int offset);

    static constexpr int rowHeight = 100;

Q_SIGNALS:
    void didTapTeam(Teams kind);
    /// Every change of the row's sideways offset, whoever made it.
    void scrolled(int offset);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    void didSelectItem(int index);
    void updateSelection(bool animated);

    const QList<Teams> m_teams;
    TableView* m_kinds; // sideways
    Teams m_currentTeam = Teams::developers;
    Animator::Id m_initialScroll = 0;
};
