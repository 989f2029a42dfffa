#pragma once

#include "platform/ui/Animator.h"
#include "core/Teams.h"

#include <QList>
#include <QWidget>

#include <functional>

class TableView;
class TeamKindCell;

/// The first row of the hiring list: the six team kinds side by side in a
/// row that scrolls sideways, the current kind in gold. A tap on a kind is
/// reported; whether the list switches to it is the hiring screen's call.
class TeamsShopCell : public QWidget {
    Q_OBJECT
public:
    explicit TeamsShopCell(QWidget* parent = nullptr);

    std::function<void(Teams)> onDidTapTeam;
    /// Mobile developers come before mobile designers here.
    const QList<Teams> teams;
    TableView* collectionView_kind; // sideways

    Teams currentTeam() const { return m_currentTeam; }
    /// Marks the kind's tile selected (at once) and every other one not.
    void setCurrentTeam(Teams kind);

    /// Scrolls the current kind's tile to the left edge, animated.
    void scrollToCurrentTeam();
    /// Puts the row back where an earlier row of the same list was left,
    /// instead of scrolling to the current kind once the row is shown.
    void restoreContentOffset(int offset);

    TeamKindCell* kindCell(Teams kind) const;

    static constexpr int rowHeight = 100;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    void didSelectItem(int index);
    void updateSelection(bool animated);

    Teams m_currentTeam = Teams::developers;
    Animator::Id m_initialScroll = 0;
};
