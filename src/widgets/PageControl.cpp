/*
 * Paints a centred row of dots, one per page, with the current page's dot in its own colour. Every
 * setter schedules a repaint. Only a change in the page count also updates the geometry, because
 * the size hint depends on it. sizeHint and dotRect use the same row-width formula, so the hint
 * fits the drawn dots exactly.
 */
#include "widgets/PageControl.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int rowHeight = 26; // room to put a finger near, as on the phone
}

PageControl::PageControl(QWidget* parent) : QWidget(parent)
{
    // Mouse events pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageControl::setNumberOfPages(int pages)
{
    pages = std::max(0, pages);
    // An unchanged count skips the geometry update and the repaint.
    if (pages == m_pages)
        return;
    m_pages = pages;
    updateGeometry();
    update();
}

void PageControl::setCurrentPage(int page)
{
    if (page == m_current)
        return;
    m_current = page;
    update();
}

void PageControl::setCurrentPageIndicatorColor(const QColor& color)
{
    m_currentColor = color;
    update();
}

void PageControl::setPageIndicatorColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize PageControl::sizeHint() const
{
    // For 3 pages the dots take 3 × 7 + 2 × 9 = 39 points, plus 9 on each side, giving 57 by 26.
    const int width = m_pages > 0 ? m_pages * dotSize + (m_pages - 1) * dotSpacing : 0;
    return QSize(width + 2 * dotSpacing, rowHeight);
}

QRect PageControl::dotRect(int page) const
{
    if (page < 0 || page >= m_pages)
        return {};
    const int row = m_pages * dotSize + (m_pages - 1) * dotSpacing;
    // Centres the row. In a widget narrower than the row, left goes negative and the outer dots
    // are cut off.
    const int left = (width() - row) / 2;
    return QRect(left + page * (dotSize + dotSpacing), (height() - dotSize) / 2, dotSize, dotSize);
}

void PageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < m_pages; ++page) {
        // A current page outside 0..m_pages-1 matches no index, so every dot gets the plain
        // colour.
        painter.setBrush(page == m_current ? m_currentColor : m_color);
        painter.drawEllipse(dotRect(page));
    }
}
