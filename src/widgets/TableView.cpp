#include "widgets/TableView.h"

#include <QMouseEvent>
#include <QScrollBar>

TableView::TableView(QWidget* parent) : QScrollArea(parent), m_content(new QWidget)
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
}

void TableView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
}

void TableView::setContentInsets(int top, int bottom)
{
    m_insetTop = top;
    m_insetBottom = bottom;
    layoutRows();
}

QWidget* TableView::cellForRowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_rows[size_t(row)];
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
    m_pressedRow = -1;
    const int count = numberOfRows ? std::max(0, numberOfRows()) : 0;
    for (int i = 0; i < count; ++i) {
        QWidget* cell = cellForRow ? cellForRow(i) : nullptr;
        if (!cell)
            cell = new QWidget;
        cell->setParent(m_content);
        cell->installEventFilter(this);
        m_rows.emplace_back(cell);
        if (willDisplayCell)
            willDisplayCell(i, cell);
        cell->show();
    }
    layoutRows();
}

int TableView::rowHeight(int row, QWidget* cell, int width) const
{
    int height = heightForRow ? heightForRow(row, width) : automaticHeight;
    if (height == automaticHeight && cell) {
        height = cell->hasHeightForWidth() ? cell->heightForWidth(width) : cell->sizeHint().height();
    }
    return std::max(0, height);
}

void TableView::layoutRows()
{
    const int width = viewport()->width();
    int y = m_insetTop;
    for (int i = 0; i < rowCount(); ++i) {
        QWidget* cell = m_rows[size_t(i)];
        const int h = rowHeight(i, cell, width);
        if (cell)
            cell->setGeometry(0, y, width, h);
        y += h;
    }
    m_content->resize(width, y + m_insetBottom);
}

int TableView::contentHeight() const
{
    return m_content->height();
}

void TableView::scrollToRow(int row)
{
    if (QWidget* cell = cellForRowAt(row))
        verticalScrollBar()->setValue(cell->y() - m_insetTop);
    else if (row == 0)
        verticalScrollBar()->setValue(0);
}

void TableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutRows();
}

void TableView::wheelEvent(QWheelEvent* event)
{
    if (m_scrollEnabled)
        QScrollArea::wheelEvent(event);
    else
        event->ignore();
}

bool TableView::eventFilter(QObject* watched, QEvent* event)
{
    auto* cell = qobject_cast<QWidget*>(watched);
    int row = -1;
    for (int i = 0; i < rowCount(); ++i) {
        if (m_rows[size_t(i)] == cell)
            row = i;
    }
    if (row < 0)
        return QScrollArea::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        m_pressedRow = row;
        m_pressPoint = me->globalPosition();
        m_pressScroll = verticalScrollBar()->value();
        m_dragging = false;
        if (m_allowsSelection && didHighlightRow)
            didHighlightRow(row, true);
        return true;
    }
    case QEvent::MouseMove: {
        if (m_pressedRow != row)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF delta = me->globalPosition() - m_pressPoint;
        if (!m_dragging && std::abs(delta.y()) > 6) {
            m_dragging = true;
            if (didHighlightRow)
                didHighlightRow(row, false);
        }
        if (m_dragging && m_scrollEnabled)
            verticalScrollBar()->setValue(m_pressScroll - int(delta.y()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (m_pressedRow != row)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        m_pressedRow = -1;
        if (m_dragging)
            return true;
        if (didHighlightRow)
            didHighlightRow(row, false);
        if (m_allowsSelection && cell->rect().contains(me->position().toPoint()) && didSelectRow)
            didSelectRow(row);
        return true;
    }
    default:
        return false;
    }
}
