/*
 * Draws the page indicator as a centred row of dots and takes no mouse input. The page count and
 * current page are clamped so the current index stays within the pages; dotCentre serves both
 * painting and outside callers.
 */
#include "bank/PlanPageDots.h"

#include "platform/ui/Color.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

PlanPageDots::PlanPageDots(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlanPageDots::setNumberOfPages(int count)
{
    m_count = std::max(0, count);
    // Lowering the count pulls the current page back into range; with no pages it stays at 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_count - 1));
    updateGeometry();
    update();
}

void PlanPageDots::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_count - 1));
    update();
}

QSize PlanPageDots::sizeHint() const
{
    // Worked example: 3 pages give 3 × 8 + 2 × 9 = 42, so the hint is 44 by 10, with two spare
    // points in each direction.
    const qreal width = m_count * dotSize + std::max(0, m_count - 1) * dotSpacing;
    return QSize(int(std::ceil(width)) + 2, int(dotSize) + 2);
}

QPointF PlanPageDots::dotCentre(int index) const
{
    const qreal total = m_count * dotSize + std::max(0, m_count - 1) * dotSpacing;
    // Worked example: at width 44 and total 42, left is 1, so dot 0 is centred at 5 and dot 1 at
    // 22.
    const qreal left = (width() - total) / 2;
    return QPointF(left + index * (dotSize + dotSpacing) + dotSize / 2, height() / 2.0);
}

void PlanPageDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_count; ++i) {
        painter.setBrush(i == m_current ? Color::hex(0x3472FF) : Color::hex(0x4A4A4A));
        painter.drawEllipse(dotCentre(i), dotSize / 2, dotSize / 2);
    }
}
