/*
 * A list of row widgets that scrolls along one orientation, fed by callbacks for the count, the
 * cells, row lengths and a hook run before each cell shows. reloadData rebuilds every row.
 * layoutRows stacks the rows along the main axis between the insets and sizes the content, then
 * re-applies any held offset. An event filter on the content and on each cell tracks a left press
 * and decides what it becomes: a tap selects a row, a drag along the list scrolls it, and a drag
 * across moves the enclosing list running the other way. On release after a drag along, the list
 * glides to restingOffset, which subclasses override to snap. wheelTurn, wheelNotches and pageAt
 * are helpers subclasses use to count pages.
 */
#include "widgets/TableView.h"

#include "platform/ui/Views.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// How far a finger travels before a press becomes a drag.
constexpr int dragThreshold = 6;
} // namespace

// Without an orientation the list is vertical.
TableView::TableView(QWidget* parent) : TableView(Qt::Vertical, parent) {}

TableView::TableView(Qt::Orientation orientation, QWidget* parent)
    : QScrollArea(parent), m_orientation(orientation), m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    setWidget(m_content);
    // Rows draw on whatever is behind the list, as on the phone (setWidget
    // turns the content's background on, so this comes after it).
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    // Presses between rows and in the insets are the list's too.
    m_content->installEventFilter(this);
    // Every change of the bar goes through offsetChanged, which can drop a held offset and always
    // emits scrolled.
    connect(bar(), &QScrollBar::valueChanged, this, [this](int value) { offsetChanged(value); });
}

void TableView::setNumberOfRows(std::function<int()> numberOfRows)
{
    m_numberOfRows = std::move(numberOfRows);
}

void TableView::setCellForRow(std::function<QWidget*(int row)> cellForRow)
{
    m_cellForRow = std::move(cellForRow);
}

void TableView::setLengthForRow(std::function<int(int row, int across)> lengthForRow)
{
    m_lengthForRow = std::move(lengthForRow);
}

void TableView::setWillDisplayCell(std::function<void(int row, QWidget* cell)> willDisplayCell)
{
    m_willDisplayCell = std::move(willDisplayCell);
}

void TableView::setRowThickness(int thickness)
{
    // Zero (and anything negative, clamped to zero) means rows fill the list's full width across.
    m_rowThickness = std::max(0, thickness);
    layoutRows();
}

void TableView::setContentInsets(int start, int end)
{
    m_insetStart = start;
    m_insetEnd = end;
    layoutRows();
}

QWidget* TableView::cellForRowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_rows[size_t(row)];
}

int TableView::rowAt(const QPoint& contentPoint) const
{
    for (int i = 0; i < rowCount(); ++i) {
        const QWidget* cell = m_rows[size_t(i)];
        // A linear scan over the cells' geometry; null cells are skipped, and a point in a gap or
        // an inset gives -1.
        if (cell && cell->geometry().contains(contentPoint))
            return i;
    }
    return -1;
}

void TableView::reloadData()
{
    for (auto& row : m_rows) {
        if (row) {
            row->hide();
            row->deleteLater();
        }
    }
    m_rows.clear();
    // A press tracked on the old rows is dropped, so its release cannot select or highlight a row
    // that no longer exists.
    m_press.reset();
    const int count = m_numberOfRows ? std::max(0, m_numberOfRows()) : 0;
    for (int i = 0; i < count; ++i) {
        QWidget* cell = m_cellForRow ? m_cellForRow(i) : nullptr;
        if (!cell)
            cell = new QWidget;
        cell->setParent(m_content);
        // Cells keep their own mouse events, so the list filters each one as well as the content.
        cell->installEventFilter(this);
        m_rows.emplace_back(cell);
        // The hook runs before the cell is shown and before layout, with the cell already
        // parented.
        if (m_willDisplayCell)
            m_willDisplayCell(i, cell);
        cell->show();
    }
    layoutRows();
}

QScrollBar* TableView::bar() const
{
    return isVertical() ? verticalScrollBar() : horizontalScrollBar();
}

int TableView::viewportLength() const
{
    return isVertical() ? viewport()->height() : viewport()->width();
}

int TableView::viewportAcross() const
{
    return isVertical() ? viewport()->width() : viewport()->height();
}

int TableView::rowLength(int row, QWidget* cell, int across) const
{
    // automaticLength means "measure the cell". A vertical list asks for the height at the given
    // width when the cell supports that; a sideways list uses the hint's width.
    int length = m_lengthForRow ? m_lengthForRow(row, across) : automaticLength;
    if (length == automaticLength && cell) {
        if (!isVertical())
            length = cell->sizeHint().width();
        else
            length = cell->hasHeightForWidth() ? cell->heightForWidth(across) : cell->sizeHint().height();
    }
    // A negative length counts as zero.
    return std::max(0, length);
}

void TableView::layoutRows()
{
    const int across = viewportAcross();
    // With a set thickness, rows are centred across the list. With across 375 and thickness 300,
    // side is 37.
    const int thickness = m_rowThickness > 0 ? m_rowThickness : across;
    const int side = m_rowThickness > 0 ? std::max(0, (across - thickness) / 2) : 0;
    int at = m_insetStart;
    for (int i = 0; i < rowCount(); ++i) {
        QWidget* cell = m_rows[size_t(i)];
        const int length = rowLength(i, cell, thickness);
        if (cell)
            cell->setGeometry(isVertical() ? QRect(side, at, thickness, length)
                                           : QRect(at, side, length, thickness));
        at += length;
    }
    // The content runs from the start inset, through all rows, to the end inset.
    const int total = at + m_insetEnd;
    m_content->resize(isVertical() ? QSize(across, total) : QSize(total, across));
    // The content has just changed size, so a held offset may now be reachable, or may need
    // clamping again.
    applyHeldOffset();
}

int TableView::contentLength() const
{
    return isVertical() ? m_content->height() : m_content->width();
}

int TableView::contentOffset() const
{
    return bar()->value();
}

int TableView::maximumContentOffset() const
{
    return std::max(0, contentLength() - viewportLength());
}

void TableView::stopScrolling()
{
    Animator::shared().cancel(m_scrollAnimation);
    m_scrollAnimation = 0;
}

void TableView::applyHeldOffset()
{
    if (!m_heldOffset)
        return;
    // Marks this change as coming from the held offset, so offsetChanged keeps the held value.
    m_applyingHeldOffset = true;
    bar()->setValue(std::clamp(*m_heldOffset, 0, maximumContentOffset()));
    m_applyingHeldOffset = false;
}

void TableView::offsetChanged(int offset)
{
    // Whoever else moves the list takes over from a held offset; the bar
    // only pulling it inside a shorter content does not.
    if (m_heldOffset && !m_applyingHeldOffset &&
        offset != std::clamp(*m_heldOffset, bar()->minimum(), bar()->maximum()))
        m_heldOffset.reset();
    Q_EMIT scrolled(offset);
}

void TableView::setContentOffset(int offset, bool animated)
{
    const int target = std::clamp(offset, 0, maximumContentOffset());
    stopScrolling();
    m_heldOffset.reset();
    if (!animated) {
        // The raw offset is held unclamped; applyHeldOffset clamps it to each layout's range.
        m_heldOffset = offset;
        applyHeldOffset();
        return;
    }
    QPointer<QScrollBar> scrollBar(bar());
    // Kept so headingTo can report where a running glide ends.
    m_scrollTarget = target;
    m_scrollAnimation = ui::animateValue(this, QStringLiteral("contentOffset"), contentOffset(), target,
                                         scrollSeconds, [scrollBar](qreal value) {
                                             if (scrollBar)
                                                 scrollBar->setValue(qRound(value));
                                         });
}

void TableView::scrollToRow(int row, bool animated)
{
    // Subtracting the start inset puts the row at the inset's distance from the list's edge. With
    // no cell, row 0 still scrolls to the start, which covers an empty list.
    if (QWidget* cell = cellForRowAt(row))
        setContentOffset(along(cell->pos()) - m_insetStart, animated);
    else if (row == 0)
        setContentOffset(0, animated);
}

int TableView::headingTo() const
{
    // The glide's target while one runs, otherwise the current offset.
    return Animator::shared().isRunning(m_scrollAnimation) ? m_scrollTarget : contentOffset();
}

int TableView::wheelTurn(const QWheelEvent* event)
{
    QPoint turn = event->angleDelta();
    // Some touchpads report only pixel deltas and no angle.
    if (turn.isNull())
        turn = event->pixelDelta();
    const qint64 x = turn.x(), y = turn.y();
    // Up and to the left (positive) go back towards the start. No wheel
    // turns a hundred notches at once: the bound keeps the sums in range.
    constexpr qint64 most = 100 * 120;
    // Takes the larger axis, with ties going to x, and negates it so positive means forward
    // towards the end. The result is limited to plus or minus 12000.
    return int(std::clamp(-(std::abs(x) >= std::abs(y) ? x : y), -most, most));
}

int TableView::wheelNotches(int turn)
{
    constexpr int notch = 120;
    // A change of direction throws away the partial notch built up so far. Two turns of 60 give
    // one notch with no remainder; a following turn of -30 starts over from 0.
    if ((turn < 0) != (m_wheelEighths < 0))
        m_wheelEighths = 0;
    m_wheelEighths += turn;
    // Integer division truncates towards zero, so the remainder keeps the turn's sign and is
    // carried to the next call.
    const int notches = m_wheelEighths / notch;
    m_wheelEighths -= notches * notch;
    return notches;
}

int TableView::restingOffset(int releasedAt, int) const
{
    // The base list rests wherever the finger let go.
    return releasedAt;
}

void TableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutRows();
}

void TableView::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // Picks the wheel component that runs along the list's own direction.
    int delta = along(angle);
    // Most mice only turn up and down. Over a sideways list that turn moves
    // the list, as far as it goes that way; beyond, the list around it
    // (the page) takes the turn, so the pointer never traps the page.
    const bool acrossTheList = delta == 0 && !isVertical();
    if (acrossTheList) {
        delta = angle.y();
        // A downward turn (negative y) moves forward only while the list is short of its end; an
        // upward turn moves back only while the list is past its start.
        const bool room = delta < 0 ? contentOffset() < maximumContentOffset() : contentOffset() > 0;
        if (!room)
            delta = 0;
    }
    if (delta == 0 || !m_scrollEnabled) {
        event->ignore(); // for the list around this one
        return;
    }
    // Half the wheel's eighths of a degree: three 20-point lines a notch.
    stopScrolling();
    // A wheel turn is the user moving the list, so a held offset gives way to it.
    m_heldOffset.reset();
    bar()->setValue(std::clamp(contentOffset() - delta / 2, 0, maximumContentOffset()));
    event->accept();
}

QAbstractScrollArea* TableView::enclosingList() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* list = qobject_cast<QAbstractScrollArea*>(w)) {
            // A list running the same way keeps its drags to itself.
            auto* table = qobject_cast<TableView*>(list);
            // Only the nearest scroll area is checked. If it is a TableView running the same way,
            // nothing is returned, so cross drags are not handed on.
            return table && table->orientation() == m_orientation ? nullptr : list;
        }
    }
    return nullptr;
}

QScrollBar* TableView::enclosingBar(QAbstractScrollArea* list) const
{
    // The enclosing list's bar that runs across this list.
    return isVertical() ? list->horizontalScrollBar() : list->verticalScrollBar();
}

bool TableView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        // Mouse events on objects other than the content and the rows go straight to the base
        // class.
        const bool ours =
            watched == m_content || std::any_of(m_rows.cbegin(), m_rows.cend(),
                                                [watched](const auto& row) { return row == watched; });
        if (ours && track(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)))
            return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

bool TableView::track(QWidget* watched, QMouseEvent* me)
{
    switch (me->type()) {
    case QEvent::MouseButtonPress: {
        if (me->button() != Qt::LeftButton)
            return false;
        stopScrolling(); // a finger stops a running scroll
        m_heldOffset.reset();
        Press press;
        // Mapped to content coordinates so a press on a cell and a press on the content are judged
        // alike; a press in a gap or an inset gives -1.
        press.row = rowAt(watched->mapTo(m_content, me->position().toPoint()));
        press.point = me->globalPosition();
        press.offset = contentOffset();
        QAbstractScrollArea* outer = enclosingList();
        // The outer list's offset at the press, so a cross drag moves it by total travel.
        press.enclosingOffset = outer ? enclosingBar(outer)->value() : 0;
        m_press = press;
        if (press.row >= 0 && m_allowsSelection)
            Q_EMIT rowHighlighted(press.row, true);
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_press)
            return false;
        const QPointF delta = me->globalPosition() - m_press->point;
        QAbstractScrollArea* outer = enclosingList();
        if (m_press->drag == Drag::None) {
            const int main = std::abs(along(delta));
            const int cross = std::abs(across(delta));
            // Along wins a tie. With no outer list, any travel along the list over the threshold
            // scrolls it, even when the cross travel is larger. Across is only chosen when an
            // outer list exists.
            if (main > dragThreshold && (main >= cross || !outer))
                m_press->drag = Drag::Along;
            else if (outer && cross > dragThreshold)
                m_press->drag = Drag::Across;
            // A press that turns into a drag loses its highlight, once, when the drag is decided.
            if (m_press->drag != Drag::None && m_press->row >= 0)
                Q_EMIT rowHighlighted(m_press->row, false);
        }
        // A drag along while scrolling is disabled moves nothing, but its events are still
        // consumed.
        if (m_press && m_press->drag == Drag::Along && m_scrollEnabled)
            bar()->setValue(std::clamp(m_press->offset - along(delta), 0, maximumContentOffset()));
        else if (m_press && m_press->drag == Drag::Across && outer)
            enclosingBar(outer)->setValue(m_press->enclosingOffset - across(delta));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_press || me->button() != Qt::LeftButton)
            return false;
        // Copied and cleared before the rest of the release is handled.
        const Press press = *m_press;
        m_press.reset();
        if (press.drag == Drag::Along) {
            // The subclass's resting point, clamped to the content. The list glides there only if
            // it is not already there.
            const int rest =
                std::clamp(restingOffset(contentOffset(), press.offset), 0, maximumContentOffset());
            if (rest != contentOffset())
                setContentOffset(rest, true);
        }
        // A press that became a drag, or that landed off every row, ends here without selecting
        // anything.
        if (press.drag != Drag::None || press.row < 0)
            return true;
        Q_EMIT rowHighlighted(press.row, false);
        QWidget* cell = cellForRowAt(press.row);
        // The release must fall inside the same cell's rectangle; letting go elsewhere clears the
        // highlight but selects nothing.
        if (m_allowsSelection && cell &&
            cell->geometry().contains(watched->mapTo(m_content, me->position().toPoint())))
            Q_EMIT rowSelected(press.row);
        return true;
    }
    default:
        return false;
    }
}

int TableView::pageAt(int offset, int width, int count)
{
    if (width <= 0 || count <= 0)
        return 0;
    // Rounds to the nearest page: offset 560 with width 375 is 1.49, which gives page 1. The
    // result is clamped to the last page, and a non-positive width or count gives 0.
    const long long page = std::llround(double(offset) / double(width));
    return int(std::clamp<long long>(page, 0, count - 1));
}
