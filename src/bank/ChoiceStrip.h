#pragma once

#include "platform/ui/Animator.h"

#include <QList>
#include <QSize>
#include <QWidget>

/// A horizontal strip of equal cells that scrolls sideways, for the card
/// choice's tabs and choices: insets on both sides let the first and the
/// last cell rest in the middle, a tap on a cell reports its index, and a
/// drag moves the strip within its content.
class ChoiceStrip : public QWidget {
    Q_OBJECT
public:
    explicit ChoiceStrip(QWidget* parent = nullptr);

    void setItemSize(const QSize& size);
    QSize itemSize() const { return m_itemSize; }
    void setSpacing(int spacing);
    /// Room before the first cell and after the last.
    void setSideInset(int inset);
    int sideInset() const { return m_inset; }

    /// Replaces the cells; the strip owns them.
    void setCells(const QList<QWidget*>& cells);
    QList<QWidget*> cells() const { return m_cells; }
    template <class T> T* cell(int index) const { return qobject_cast<T*>(m_cells.value(index)); }

    /// How far the content is scrolled: 0 shows the left inset at the left edge.
    qreal offset() const { return m_offset; }
    /// The offset that centres cell `index`, within the content.
    qreal centringOffset(int index) const;
    /// Scrolls so that cell `index` rests in the middle (0.3 s when animated).
    void scrollToCentre(int index, bool animated);

    static constexpr double scrollSeconds = 0.3;

Q_SIGNALS:
    void itemTapped(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOffset(qreal offset);
    qreal maxOffset() const;
    void placeCells();

    QSize m_itemSize{100, 44};
    int m_spacing = 0;
    int m_inset = 0;
    QList<QWidget*> m_cells;
    qreal m_offset = 0;
    qreal m_dragStart = 0;
};
