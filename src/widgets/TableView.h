#pragma once

#include "platform/ui/Animator.h"

#include <QPointF>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <optional>
#include <vector>

class QMouseEvent;
class QScrollBar;
class QWheelEvent;

/// The game's one list, in the phone's manner: rows one after another,
/// downwards or sideways (chosen at construction), fed by data-source
/// functions. Scroll bars stay hidden, as on the phone.
///
/// `reloadData()` asks for the number of rows and builds every row afresh
/// (rows are never reused, so a row never shows what an earlier one held).
/// A press on a row that no child of the row takes is the list's: let go
/// without moving, it selects the row (rowSelected); moved along the list,
/// it scrolls it instead. A sideways list inside another list hands drags
/// that start up or down to the enclosing list, so a row never traps the
/// player's finger. A mouse's up-and-down wheel moves a sideways list as
/// far as it goes that way, and the enclosing list beyond.
///
/// Along the list, positions are offsets and sizes lengths (a vertical
/// list's heights, a sideways list's widths); across it, rows fill the list
/// unless they are given a thickness, then they are centred.
class TableView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int automaticLength = -1;
    static constexpr double scrollSeconds = 0.3;

    /// A vertical list.
    explicit TableView(QWidget* parent = nullptr);
    explicit TableView(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    /// The page an offset shows in a list of equal pages: `offset` / `width`
    /// rounded, kept between 0 and `count` - 1; 0 without pages or without a
    /// width. The paging list and the carousel share it.
    static int pageAt(int offset, int width, int count);

    void setNumberOfRows(std::function<int()> numberOfRows);
    /// A new widget for a row; the list owns it.
    void setCellForRow(std::function<QWidget*(int row)> cellForRow);
    /// The row's length along the list at the row's size across it (a
    /// vertical list: the row's height at its width). `automaticLength`, and
    /// no function at all, ask the cell (heightForWidth, else its size hint).
    void setLengthForRow(std::function<int(int row, int across)> lengthForRow);
    /// Runs for every new row before it shows.
    void setWillDisplayCell(std::function<void(int row, QWidget* cell)> willDisplayCell);
    /// Rows this thick across the list, centred in it; 0 (the default) fills it.
    void setRowThickness(int thickness);

    void reloadData();
    /// Lays the rows out again (after a row's content changed its length).
    void layoutRows();
    int rowCount() const { return int(m_rows.size()); }
    /// The row's widget, or nullptr when there is no such row.
    QWidget* cellForRowAt(int row) const;

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    /// Room before the first row and after the last.
    void setContentInsets(int start, int end);

    /// The rows and insets end to end.
    int contentLength() const;
    int contentOffset() const;
    int maximumContentOffset() const;
    /// Clamped to the content; animated over `scrollSeconds` when asked. An
    /// offset set at once also holds through the next layouts (until the
    /// player or anyone else scrolls), so a list can be put in place before
    /// it has its size.
    void setContentOffset(int offset, bool animated);
    /// Brings the row to the start, just inside the inset (as far as the
    /// content allows).
    void scrollToRow(int row, bool animated = false);

Q_SIGNALS:
    void rowSelected(int row);
    /// A finger went down on a selectable row (true) or left it (false).
    void rowHighlighted(int row, bool highlighted);
    /// Every change of the offset, whoever made it.
    void scrolled(int offset);

protected:
    /// Where the list comes to rest after the player lets go of a drag that
    /// left it at `releasedAt` (the drag started at `pressedAt`); the list
    /// glides there. Lists that page or snap say so here; this one stays.
    virtual int restingOffset(int releasedAt, int pressedAt) const;
    /// The row under a point of the content widget, or -1.
    int rowAt(const QPoint& contentPoint) const;
    /// Where the list is going: the end of the scroll it is running, or
    /// where it is.
    int headingTo() const;

    /// A wheel's turn in eighths of a degree, towards the end of the list
    /// positive: the larger of its sideways and up-and-down turns, either
    /// way along the list (a plain wheel down moves a sideways list on).
    /// A device that reports pixels alone counts a pixel an eighth.
    static int wheelTurn(const QWheelEvent* event);
    /// The whole notches (120 eighths) that `turn` completes, added to what
    /// is left of the turns before it the same way: touchpads and fine
    /// wheels send a notch in many small steps. The rest waits for the next
    /// turn; a turn the other way starts afresh.
    int wheelNotches(int turn);
    /// Forgets a notch begun (a turn the list does not take).
    void dropWheelTurn() { m_wheelEighths = 0; }

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Drag { None, Along, Across };
    struct Press {
        int row = -1;
        QPointF point; // global
        int offset = 0;
        int enclosingOffset = 0;
        Drag drag = Drag::None;
    };

    bool isVertical() const { return m_orientation == Qt::Vertical; }
    QScrollBar* bar() const;
    int along(const QPointF& p) const { return qRound(isVertical() ? p.y() : p.x()); }
    int across(const QPointF& p) const { return qRound(isVertical() ? p.x() : p.y()); }
    int viewportLength() const;
    int viewportAcross() const;
    int rowLength(int row, QWidget* cell, int across) const;
    /// The list that takes drags across this one, if any.
    QAbstractScrollArea* enclosingList() const;
    QScrollBar* enclosingBar(QAbstractScrollArea* list) const;
    void stopScrolling();
    void applyHeldOffset();
    void offsetChanged(int offset);
    /// A press, move or release on the content or a row: a tap or a drag.
    bool track(QWidget* watched, QMouseEvent* event);

    const Qt::Orientation m_orientation;
    QWidget* m_content;
    std::vector<QPointer<QWidget>> m_rows;
    std::function<int()> m_numberOfRows;
    std::function<QWidget*(int)> m_cellForRow;
    std::function<int(int, int)> m_lengthForRow;
    std::function<void(int, QWidget*)> m_willDisplayCell;
    int m_rowThickness = 0;
    bool m_allowsSelection = true;
    bool m_scrollEnabled = true;
    int m_insetStart = 0;
    int m_insetEnd = 0;
    std::optional<int> m_heldOffset;
    bool m_applyingHeldOffset = false;
    Animator::Id m_scrollAnimation = 0;
    int m_scrollTarget = 0;
    int m_wheelEighths = 0;
    std::optional<Press> m_press;
};
