#pragma once

#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <vector>

/// A vertical list of rows in the phone's manner, fed by callbacks.
///
/// `reloadData()` asks for the number of rows and builds every row afresh
/// (rows are never reused, so a row never shows what an earlier one held).
/// A tap on a row that no child of the row takes selects it; a drag scrolls
/// instead. Scroll bars stay hidden, as on the phone.
class TableView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int automaticHeight = -1;

    explicit TableView(QWidget* parent = nullptr);

    std::function<int()> numberOfRows;
    /// A new widget for a row; the table owns it.
    std::function<QWidget*(int row)> cellForRow;
    /// The row's height at a width; `automaticHeight` asks the cell
    /// (heightForWidth, else its size hint).
    std::function<int(int row, int width)> heightForRow;
    std::function<void(int row, QWidget* cell)> willDisplayCell;
    std::function<void(int row)> didSelectRow;
    std::function<void(int row, bool highlighted)> didHighlightRow;

    void reloadData();
    /// Lays the rows out again (after a row's content changed its height).
    void layoutRows();
    int rowCount() const { return int(m_rows.size()); }
    /// The row's widget, or nullptr when there is no such row.
    QWidget* cellForRowAt(int row) const;

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    void setContentInsets(int top, int bottom);

    void scrollToRow(int row);
    int contentHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int rowHeight(int row, QWidget* cell, int width) const;

    QWidget* m_content;
    std::vector<QPointer<QWidget>> m_rows;
    bool m_allowsSelection = true;
    bool m_scrollEnabled = true;
    int m_insetTop = 0;
    int m_insetBottom = 0;
    // The press being tracked for a tap or a drag.
    int m_pressedRow = -1;
    QPointF m_pressPoint;
    int m_pressScroll = 0;
    bool m_dragging = false;
};
