/*
 * Lays out equal cells in a row, shifted left by a scroll offset that stays between zero and the
 * content's overflow. Every change of size, spacing, inset, cells or offset ends in placeCells(),
 * which sets each cell's geometry from the offset, and both dragging and scrollToCentre() go
 * through setOffset(), which clamps.
 */
#include "bank/ChoiceStrip.h"

#include "platform/ui/Gestures.h"
#include "platform/ui/Views.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

ChoiceStrip::ChoiceStrip(QWidget* parent) : QWidget(parent)
{
    // The offset at the drag's start is kept so that each update applies the whole translation;
    // dragging left raises the offset. A running scroll is cancelled so it does not fight the
    // finger.
    Gestures::onPan(this, [this](Gestures::State state, QPointF translation) {
        if (state == Gestures::State::Began)
            m_dragStart = m_offset;
        Animator::shared().cancelAll(this);
        setOffset(m_dragStart - translation.x());
    });
}

void ChoiceStrip::setItemSize(const QSize& size)
{
    m_itemSize = size;
    placeCells();
}

void ChoiceStrip::setSpacing(int spacing)
{
    m_spacing = spacing;
    placeCells();
}

void ChoiceStrip::setSideInset(int inset)
{
    m_inset = std::max(0, inset);
    setOffset(m_offset);
}

void ChoiceStrip::setCells(const QList<QWidget*>& cells)
{
    for (QWidget* old : std::as_const(m_cells)) {
        // Cells that are in the new list too are kept; the rest are hidden at once and deleted
        // later.
        if (!cells.contains(old)) {
            old->hide();
            old->deleteLater();
        }
    }
    m_cells = cells;
    for (int i = 0; i < int(m_cells.size()); ++i) {
        QWidget* cell = m_cells[i];
        cell->setParent(this);
        cell->show();
        QPointer<QWidget> guard(cell);
        // The index is looked up at tap time, so a reordered list reports the current position,
        // and a deleted or unlisted cell reports nothing.
        Gestures::onTap(cell, [this, guard] {
            const int index = guard ? int(m_cells.indexOf(guard.data())) : -1;
            if (index >= 0)
                Q_EMIT itemTapped(index);
        });
    }
    setOffset(m_offset);
}

qreal ChoiceStrip::maxOffset() const
{
    const int count = int(m_cells.size());
    // E.g. 5 cells 64 wide, no spacing, inset 100, strip 375 wide: content 520, maximum 145.
    // Content narrower than the strip gives 0.
    const qreal content = 2.0 * m_inset + count * m_itemSize.width() + std::max(0, count - 1) * m_spacing;
    return std::max<qreal>(0, content - width());
}

qreal ChoiceStrip::centringOffset(int index) const
{
    const qreal centre = m_inset + index * (m_itemSize.width() + m_spacing) + m_itemSize.width() / 2.0;
    return std::clamp<qreal>(centre - width() / 2.0, 0, maxOffset());
}

void ChoiceStrip::scrollToCentre(int index, bool animated)
{
    if (index < 0 || index >= int(m_cells.size()))
        return;
    const qreal target = centringOffset(index);
    if (!animated) {
        // Cancelling first keeps a running scroll from overwriting the jump.
        Animator::shared().cancelAll(this);
        setOffset(target);
        return;
    }
    ui::animateValue(this, QStringLiteral("scroll"), m_offset, target, scrollSeconds,
                     [this](qreal value) { setOffset(value); });
}

void ChoiceStrip::setOffset(qreal offset)
{
    m_offset = std::clamp<qreal>(offset, 0, maxOffset());
    placeCells();
}

void ChoiceStrip::placeCells()
{
    const int y = (height() - m_itemSize.height()) / 2;
    for (int i = 0; i < int(m_cells.size()); ++i) {
        const qreal x = m_inset + i * (m_itemSize.width() + m_spacing) - m_offset;
        m_cells[i]->setGeometry(QRect(QPoint(int(std::round(x)), y), m_itemSize));
    }
}

void ChoiceStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setOffset(m_offset);
}
