#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

/// A single row of equally sized items that scrolls sideways, fed by
/// callbacks like TableView.
///
/// Items are display only: a tap (press and release without moving) on one
/// reports its index, a sideways drag scrolls the row, and a drag that starts
/// upwards or downwards scrolls the list the row sits in, so a row inside a
/// list never traps the player's finger.
class HorizontalCollectionView : public QScrollArea {
    Q_OBJECT
public:
    explicit HorizontalCollectionView(QWidget* parent = nullptr);

    std::function<int()> numberOfItems;
    /// A new widget for an item; the row owns it.
    std::function<QWidget*(int index)> cellForItem;
    std::function<void(int index)> didSelectItem;
    /// Every change of the scroll position, with the new offset.
    std::function<void(int offset)> didScroll;

    QSize itemSize{100, 100};
    void setContentInsets(int left, int right);

    void reloadData();
    int itemCount() const { return int(m_items.size()); }
    /// The item's widget, or nullptr when there is no such item.
    QWidget* cellForItemAt(int index) const;

    int contentOffset() const;
    int maximumContentOffset() const;
    /// Clamped to the content; animated over 0.3 s when asked. An offset
    /// set at once also holds through the row's first layouts, so a row can
    /// be put in place before it has its size.
    void setContentOffset(int offset, bool animated);
    /// Brings the item to the left, just inside the row's inset (as far as
    /// the content allows).
    void scrollToItem(int index, bool animated);

    static constexpr double scrollSeconds = 0.3;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void layoutItems();
    int itemAt(int contentX) const;
    QAbstractScrollArea* enclosingList() const;

    QWidget* m_content;
    std::vector<QPointer<QWidget>> m_items;
    int m_insetLeft = 0;
    int m_insetRight = 0;
    std::optional<int> m_heldOffset;

    enum class Drag { None, Sideways, Along };
    Drag m_drag = Drag::None;
    bool m_pressed = false;
    QPointF m_pressPoint;
    int m_pressOffset = 0;
    int m_pressListOffset = 0;
};
