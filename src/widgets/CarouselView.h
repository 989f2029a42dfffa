#pragma once

#include "widgets/TableView.h"

#include <QList>

#include <optional>

/// A sideways list of card-sized items that snaps: let go after a drag, it
/// glides until the item whose leading edge is nearest to where it was let
/// go lies at the list's leading edge (as far as the content allows, so
/// the last items stop where the content ends). Items are as long as
/// `setItemLength` says; the owner sets the insets around them.
///
/// A wheel turns it an item a notch, gliding from one resting place to the
/// next (the small steps of a touchpad add up to a notch first), so it is
/// never left between items; at either end a turn further leaves it where
/// it is and goes to whatever lies around the list.
///
/// The current page follows the offset: the offset over the item length,
/// rounded and kept within the items. `currentPageChanged` reports every
/// change of it, whoever moved the list.
class CarouselView : public TableView {
    Q_OBJECT
public:
    explicit CarouselView(QWidget* parent = nullptr);

    /// Every item's length along the list; the rows are built again.
    void setItemLength(int length);
    int itemLength() const { return m_itemLength; }

    /// Where a list of items starting at `itemStarts` (in order) comes to
    /// rest when let go at `proposed`: the nearest start, the earlier one
    /// on a tie; none without items, when the list stays where it is.
    static std::optional<int> nearestStart(const QList<int>& itemStarts, int proposed);

    int currentPage() const;

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    int restingOffset(int releasedAt, int pressedAt) const override;
    void wheelEvent(QWheelEvent* event) override;

private:
    /// Where each item starts in the content, in order.
    QList<int> itemStarts() const;
    int m_itemLength = 0;
    int m_page = 0;
};
