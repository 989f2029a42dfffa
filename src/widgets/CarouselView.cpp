#include "widgets/CarouselView.h"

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

int CarouselView::restingOffset(int releasedAt, int) const
{
    QList<int> starts;
    for (int row = 0; row < rowCount(); ++row) {
        if (const QWidget* item = cellForRowAt(row))
            starts.append(item->x());
    }
    return nearestStart(starts, releasedAt).value_or(releasedAt);
}
