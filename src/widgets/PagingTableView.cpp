#include "widgets/PagingTableView.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

PagingTableView::PagingTableView(QWidget* parent) : TableView(Qt::Horizontal, parent)
{
    setLengthForRow([this](int, int) { return pageWidth(); });
    connect(this, &TableView::scrolled, this, &PagingTableView::offsetChanged);
    // A list laid out before it shows learns its real range only once shown:
    // the page asked for meanwhile was cut to the old range, so it is asked
    // for again (unless the list is on its way somewhere).
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (!m_restingAt && !Animator::shared().isRunning(this, QStringLiteral("contentOffset")) &&
            contentOffset() != m_page * pageWidth())
            setContentOffset(m_page * pageWidth(), false);
    });
}

int PagingTableView::pageWidth() const
{
    return viewport()->width();
}

int PagingTableView::currentPage() const
{
    return pageAt(contentOffset(), pageWidth(), rowCount());
}

void PagingTableView::scrollToPage(int page, bool animated)
{
    m_restingAt.reset();
    m_page = std::clamp(page, 0, std::max(0, rowCount() - 1));
    setContentOffset(m_page * pageWidth(), animated);
}

int PagingTableView::restingOffset(int releasedAt, int pressedAt) const
{
    const int width = pageWidth();
    if (width <= 0 || rowCount() == 0)
        return releasedAt;
    const int from = pageAt(pressedAt, width, rowCount());
    const int travelled = releasedAt - pressedAt;
    int to = from;
    if (travelled >= width * turnShare)
        ++to;
    else if (travelled <= -width * turnShare)
        --to;
    to = std::clamp(to, 0, rowCount() - 1);
    m_restingAt = std::clamp(to * width, 0, maximumContentOffset());
    m_page = to;
    m_released = true;
    return to * width;
}

bool PagingTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        m_restingAt.reset(); // a finger stops a glide: it will not rest where it was heading
    const bool handled = TableView::eventFilter(watched, event);
    if (event->type() != QEvent::MouseButtonRelease)
        return handled;
    if (!std::exchange(m_released, false)) {
        // A tap that stopped a turning page: the page is finished all the same.
        if (contentOffset() != m_page * pageWidth())
            glideTo(m_page);
        return handled;
    }
    if (m_restingAt && contentOffset() == *m_restingAt) {
        // Let go right on a page: there is no glide to wait for.
        m_restingAt.reset();
        Q_EMIT scrollingStopped(contentOffset());
    }
    return handled;
}

void PagingTableView::offsetChanged(int offset)
{
    if (m_restingAt && offset == *m_restingAt) {
        m_restingAt.reset();
        Q_EMIT scrollingStopped(offset);
    }
}

void PagingTableView::resizeEvent(QResizeEvent* event)
{
    // Rows follow the new width; the page shown (or being turned to) stays
    // shown. Offsets met while the rows catch up with the width are no page,
    // so the page is the one last asked for, not one read from the offset.
    TableView::resizeEvent(event);
    const bool gliding = m_restingAt.has_value();
    m_restingAt.reset();
    setContentOffset(m_page * pageWidth(), false);
    // A glide cut short by the resize ends on its page all the same.
    if (gliding)
        Q_EMIT scrollingStopped(contentOffset());
}

void PagingTableView::wheelEvent(QWheelEvent* event)
{
    const int turn = wheelTurn(event);
    if (turn == 0 || !isScrollEnabled() || rowCount() == 0) {
        dropWheelTurn();
        event->ignore();
        return;
    }
    event->accept();
    const int notches = wheelNotches(turn);
    if (notches == 0)
        return;
    const int from = m_restingAt ? m_page : currentPage();
    glideTo(std::clamp(from + notches, 0, rowCount() - 1));
}

void PagingTableView::glideTo(int page)
{
    const int target = std::clamp(page * pageWidth(), 0, maximumContentOffset());
    if (target == contentOffset())
        return;
    setContentOffset(target, true);
    m_restingAt = target;
    m_page = page;
}
