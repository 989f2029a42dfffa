/*
 * Shows a sideways row of equally sized item widgets inside a scroll area. reloadData asks the
 * callbacks for the count and the widgets and parents them to one content widget. layoutItems
 * places them left to right between the insets and sizes the content to fit. An event filter on
 * the content turns each left press into one of three things: a tap, which reports an item; a
 * sideways drag, which scrolls the row; or an up-or-down drag, which moves the nearest enclosing
 * scroll area. An offset set without animation is held and re-applied on every layout until a
 * press, the wheel or another setContentOffset replaces it.
 */
#include "widgets/HorizontalCollectionView.h"

#include "platform/ui/Views.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// How far a finger travels before a press becomes a drag.
constexpr qreal dragThreshold = 6;
} // namespace

HorizontalCollectionView::HorizontalCollectionView(QWidget* parent)
    : QScrollArea(parent), m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps the size layoutItems gives it instead of being stretched to the viewport.
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    setWidget(m_content);
    // The row draws on whatever is behind it (setWidget turns the content's
    // background on, so this comes after it).
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    // Items have interaction disabled, so their presses reach the content, and this filter sees
    // them all.
    m_content->installEventFilter(this);
    // Reports every change of the bar: drags, animation frames, wheel turns and the clamping a
    // layout causes.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (didScroll)
            didScroll(value);
    });
}

void HorizontalCollectionView::setContentInsets(int left, int right)
{
    m_insetLeft = left;
    m_insetRight = right;
    layoutItems();
}

QWidget* HorizontalCollectionView::cellForItemAt(int index) const
{
    if (index < 0 || index >= itemCount())
        return nullptr;
    return m_items[size_t(index)];
}

void HorizontalCollectionView::reloadData()
{
    for (auto& item : m_items) {
        if (item) {
            // Hidden at once so it disappears immediately, but deleted later because the widget
            // may still be in the middle of handling an event.
            item->hide();
            item->deleteLater();
        }
    }
    m_items.clear();
    // A missing callback or a negative count gives an empty row.
    const int count = numberOfItems ? std::max(0, numberOfItems()) : 0;
    for (int i = 0; i < count; ++i) {
        QWidget* item = cellForItem ? cellForItem(i) : nullptr;
        // A null cell becomes a blank placeholder, so item indices still match the count.
        if (!item)
            item = new QWidget;
        item->setParent(m_content);
        // Presses land on the content, which tells taps from drags.
        ui::setUserInteractionEnabled(item, false);
        m_items.emplace_back(item);
        item->show();
    }
    layoutItems();
}

void HorizontalCollectionView::layoutItems()
{
    const int height = viewport()->height();
    // Centres items vertically; an item taller than the row starts at the top instead of above it.
    const int top = std::max(0, (height - itemSize.height()) / 2);
    int x = m_insetLeft;
    for (const auto& item : m_items) {
        if (item)
            item->setGeometry(x, top, itemSize.width(), itemSize.height());
        // The slot advances even for an item deleted elsewhere (its QPointer is null), so later
        // items keep their places.
        x += itemSize.width();
    }
    // For 3 items 100 wide and insets of 16 on each side, the content is 16 + 300 + 16 = 332 wide.
    m_content->resize(x + m_insetRight, height);
    // Re-clamps the held offset to the new range, so an offset asked for before the row had its
    // size is reached once the content is wide enough.
    if (m_heldOffset)
        horizontalScrollBar()->setValue(std::clamp(*m_heldOffset, 0, maximumContentOffset()));
}

void HorizontalCollectionView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutItems();
}

int HorizontalCollectionView::contentOffset() const
{
    return horizontalScrollBar()->value();
}

int HorizontalCollectionView::maximumContentOffset() const
{
    return std::max(0, m_content->width() - viewport()->width());
}

void HorizontalCollectionView::setContentOffset(int offset, bool animated)
{
    const int target = std::clamp(offset, 0, maximumContentOffset());
    Animator::shared().cancelAll(this);
    m_heldOffset.reset();
    if (!animated) {
        // The raw offset is held, not the clamped target, so a later, wider layout can still reach
        // it.
        m_heldOffset = offset;
        horizontalScrollBar()->setValue(target);
        return;
    }
    // The animation callback checks this pointer, so a bar destroyed mid-animation is not touched.
    QPointer<QScrollBar> bar(horizontalScrollBar());
    ui::animateValue(this, QStringLiteral("contentOffset"), contentOffset(), target, scrollSeconds,
                     [bar](qreal x) {
                         if (bar)
                             bar->setValue(qRound(x));
                     });
}

void HorizontalCollectionView::scrollToItem(int index, bool animated)
{
    if (index < 0 || index >= itemCount())
        return;
    // The inset stays in view, so the item lines up with the row's margin.
    setContentOffset(index * itemSize.width(), animated);
}

int HorizontalCollectionView::itemAt(int contentX) const
{
    // Points inside the left inset give -1, and a zero or negative item width never reaches the
    // division.
    if (itemSize.width() <= 0 || contentX < m_insetLeft)
        return -1;
    // With an inset of 16 and width 100, content x 250 gives item 2. Points in the right inset or
    // past the last item fail the count check and give -1.
    const int index = (contentX - m_insetLeft) / itemSize.width();
    return index < itemCount() ? index : -1;
}

QAbstractScrollArea* HorizontalCollectionView::enclosingList() const
{
    // Only the nearest scroll-area ancestor is used; up-and-down drags are handed to it.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* list = qobject_cast<QAbstractScrollArea*>(w))
            return list;
    }
    return nullptr;
}

bool HorizontalCollectionView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_content)
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        Animator::shared().cancelAll(this); // a finger stops a running scroll
        m_heldOffset.reset();
        m_pressed = true;
        m_drag = Drag::None;
        m_pressPoint = me->globalPosition();
        // The offsets at the press are kept so each move can be applied as total travel from the
        // press, not as small steps added together.
        m_pressOffset = contentOffset();
        QAbstractScrollArea* list = enclosingList();
        m_pressListOffset = list ? list->verticalScrollBar()->value() : 0;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF delta = me->globalPosition() - m_pressPoint;
        if (m_drag == Drag::None) {
            // The direction is decided once per press. Sideways needs more than 6 points of
            // horizontal travel and at least as much horizontal as vertical travel, so a tie
            // counts as sideways.
            if (std::abs(delta.x()) > dragThreshold && std::abs(delta.x()) >= std::abs(delta.y()))
                m_drag = Drag::Sideways;
            else if (std::abs(delta.y()) > dragThreshold)
                m_drag = Drag::Along;
        }
        if (m_drag == Drag::Sideways) {
            // The row follows the finger: press offset minus horizontal travel, clamped to the
            // content.
            horizontalScrollBar()->setValue(
                std::clamp(m_pressOffset - int(delta.x()), 0, maximumContentOffset()));
        } else if (m_drag == Drag::Along) {
            if (QAbstractScrollArea* list = enclosingList())
                list->verticalScrollBar()->setValue(m_pressListOffset - int(delta.y()));
        }
        // While a press is tracked, every move is consumed, even one still under the drag
        // threshold.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (!m_pressed || me->button() != Qt::LeftButton)
            return false;
        m_pressed = false;
        // Only a press that never became a drag and was released inside the content can select.
        if (m_drag == Drag::None && m_content->rect().contains(me->position().toPoint())) {
            const int index = itemAt(me->position().toPoint().x());
            QWidget* item = cellForItemAt(index);
            // The release must also land on the item's own rectangle, which excludes the space
            // above and below an item shorter than the row.
            if (item && item->geometry().contains(me->position().toPoint()) && didSelectItem)
                didSelectItem(index);
        }
        m_drag = Drag::None;
        return true;
    }
    default:
        return false;
    }
}

void HorizontalCollectionView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // A purely vertical wheel turn is ignored so it passes to the list around the row.
    if (delta.x() == 0) {
        event->ignore(); // up and down belong to the list around the row
        return;
    }
    // Half the wheel's eighths of a degree, so one 120-unit notch moves 60 points.
    setContentOffset(contentOffset() - delta.x() / 2, false);
    // Without this reset, the offset setContentOffset just held would pin the row on later
    // layouts.
    m_heldOffset.reset();
    event->accept();
}
