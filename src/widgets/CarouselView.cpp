#include "widgets/CarouselView.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

CarouselView::CarouselView(QWidget* parent) : TableView(Qt::Horizontal, parent)
{
    setLengthForRow([this](int, int) { return m_itemLength; });
    connect(this, &TableView::scrolled, this, [this] {
        const int page = currentPage();
        if (page == m_page)
            return;
        m_page = page;
        Q_EMIT currentPageChanged(page);
    });
}

void CarouselView::setItemLength(int length)
{
    if (length == m_itemLength)
        return;
    m_itemLength = length;
    reloadData();
}

std::optional<int> CarouselView::nearestStart(const QList<int>& itemStarts, int proposed)
{
    std::optional<int> nearest;
    // Distances in 64 bits: a start and an offset far apart must not wrap
    // into "near".
    qint64 best = 0;
    for (int start : itemStarts) {
        const qint64 distance = std::llabs(qint64(start) - proposed);
        if (!nearest || distance < best) {
            nearest = start;
            best = distance;
        }
    }
    return nearest;
}

int CarouselView::currentPage() const
{
    return pageAt(contentOffset(), m_itemLength, rowCount());
}

QList<int> CarouselView::itemStarts() const
{
    QList<int> starts;
    for (int row = 0; row < rowCount(); ++row) {
        if (const QWidget* item = cellForRowAt(row))
            starts.append(item->x());
    }
    return starts;
}

int CarouselView::restingOffset(int releasedAt, int) const
{
    return nearestStart(itemStarts(), releasedAt).value_or(releasedAt);
}

void CarouselView::wheelEvent(QWheelEvent* event)
{
    // The places a drag can leave the list, as far as the content goes
    // (the last items may all stop at its end).
    QList<int> stops;
    for (int start : itemStarts()) {
        const int stop = std::clamp(start, 0, maximumContentOffset());
        if (stops.isEmpty() || stops.last() != stop)
            stops.append(stop);
    }
    const int turn = wheelTurn(event);
    // From the item the list rests on, or is gliding to: notches turned
    // while it glides go on from there.
    const std::optional<int> at = nearestStart(stops, headingTo());
    const qsizetype from = at ? stops.indexOf(*at) : 0;
    const bool room = turn > 0 ? from + 1 < stops.size() : from > 0;
    if (turn == 0 || !isScrollEnabled() || !at || !room) {
        dropWheelTurn();
        event->ignore(); // for whatever lies around the list
        return;
    }
    event->accept();
    const int notches = wheelNotches(turn);
    if (notches == 0)
        return;
    const qsizetype to = std::clamp<qsizetype>(from + notches, 0, stops.size() - 1);
    setContentOffset(stops.at(to), true);
}
