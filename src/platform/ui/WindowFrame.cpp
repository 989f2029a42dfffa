#include "WindowFrame.h"

#include "Color.h"
#include "Screen.h"
#include "Window.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Night blue of the game's own screens, a shade quieter, so the stage reads
// as the only thing lit.
const QColor backdropTop = Color::hex(0x121424);
const QColor backdropBottom = Color::hex(0x07080D);
constexpr int shadowWidth = 18;

} // namespace

WindowFrame::WindowFrame(Window* stage, QWidget* parent)
    : QGraphicsView(parent), m_stage(stage), m_proxy(nullptr)
{
    // The icon is the application's, set once the game's first frame is up.
    setWindowTitle(QStringLiteral("Brimvale"));
    setMinimumSize(minimumWindowSize);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // No antialiasing by default: at a fractional scale it would leave hairline
    // seams between the pieces a screen's background is filled in. Whatever
    // needs smooth edges (rounded views, pictures) asks for it itself.
    setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The backdrop is drawn from the window's corners; repainting only what
    // changed keeps the street's traffic cheap.
    setCacheMode(QGraphicsView::CacheNone);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);

    auto* scene = new QGraphicsScene(this);
    setScene(scene);
    if (m_stage) {
        m_stage->resize(Window::defaultSize);
        m_proxy = scene->addWidget(m_stage);
        m_proxy->setFocusPolicy(Qt::StrongFocus);
    }
    placeStage();
    focusStage();
}

WindowFrame::~WindowFrame()
{
    // Hand the stage back rather than let the scene delete it with the proxy.
    if (m_proxy && m_stage)
        m_proxy->setWidget(nullptr);
}

QRect WindowFrame::fittedStage(const QSize& phone, const QSize& area)
{
    if (phone.isEmpty() || area.isEmpty())
        return {};
    const qreal scale = std::min(qreal(area.width()) / phone.width(), qreal(area.height()) / phone.height());
    // Rounded down, so the stage never pokes past the window.
    const QSize size(std::max(1, int(std::floor(phone.width() * scale + 1e-6))),
                     std::max(1, int(std::floor(phone.height() * scale + 1e-6))));
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

QSize WindowFrame::initialSize(const QSize& phone, const QSize& available)
{
    if (available.isEmpty() || (phone.width() <= available.width() && phone.height() <= available.height()))
        return phone.expandedTo(minimumWindowSize);
    // Leave room for the window's title bar and the desktop's panels.
    const QSize room(available.width() * 9 / 10, available.height() * 9 / 10);
    return fittedStage(phone, room).size().expandedTo(minimumWindowSize);
}

void WindowFrame::placeStage()
{
    const QSize area = viewport()->size();
    scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(area)));
    m_stageGeometry = fittedStage(Window::defaultSize, area);
    if (!m_proxy || m_stageGeometry.isEmpty())
        return;
    m_proxy->setScale(qreal(m_stageGeometry.width()) / Window::defaultSize.width());
    m_proxy->setPos(m_stageGeometry.topLeft());
    viewport()->update();
}

void WindowFrame::focusStage()
{
    if (m_proxy && !m_proxy->hasFocus())
        m_proxy->setFocus(Qt::OtherFocusReason);
}

void WindowFrame::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    placeStage();
}

void WindowFrame::drawBackground(QPainter* painter, const QRectF&)
{
    // Drawn in the window's own pixels: the scene rectangle is the window.
    const QRectF all(QPointF(0, 0), QSizeF(viewport()->size()));
    painter->save();
    // Nothing shows through the pixels the stage covers whole (it fills its
    // background): a frame of the game redraws the backdrop only around it,
    // if at all.
    if (m_proxy && m_stage && m_stage->autoFillBackground() && m_stage->palette().window().isOpaque()) {
        const QRectF shown = m_proxy->sceneBoundingRect();
        const QRect covered(QPoint(int(std::ceil(shown.left())), int(std::ceil(shown.top()))),
                            QPoint(int(std::floor(shown.right())) - 1, int(std::floor(shown.bottom())) - 1));
        if (!covered.isEmpty())
            painter->setClipRegion(QRegion(all.toAlignedRect()).subtracted(covered), Qt::IntersectClip);
    }
    QLinearGradient backdrop(all.topLeft(), all.bottomLeft());
    backdrop.setColorAt(0, backdropTop);
    backdrop.setColorAt(1, backdropBottom);
    painter->fillRect(all, backdrop);
    if (!m_stageGeometry.isEmpty() && m_stageGeometry.size() != viewport()->size()) {
        // A soft shadow lifts the stage off the backdrop.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        for (int i = shadowWidth; i > 0; i -= 3) {
            painter->setBrush(QColor(0, 0, 0, 14));
            painter->drawRoundedRect(QRectF(m_stageGeometry).adjusted(-i, -i + 4, i, i + 4), i, i);
        }
    }
    painter->restore();
}

void WindowFrame::keyPressEvent(QKeyEvent* event)
{
    // Keys belong to the stage (Esc goes back there), even after a click
    // on the backdrop.
    focusStage();
    QGraphicsView::keyPressEvent(event);
}

void WindowFrame::mousePressEvent(QMouseEvent* event)
{
    QGraphicsView::mousePressEvent(event);
    focusStage();
}

void WindowFrame::changeEvent(QEvent* event)
{
    QGraphicsView::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        tellStageItsSightChanged();
}

void WindowFrame::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    tellStageItsSightChanged();
}

void WindowFrame::hideEvent(QHideEvent* event)
{
    QGraphicsView::hideEvent(event);
    tellStageItsSightChanged();
}

void WindowFrame::tellStageItsSightChanged()
{
    // Shown through the frame, the stage is never hidden or minimised
    // itself; it hears it as a change of what covers it.
    if (!m_stage)
        return;
    QEvent changed(Screen::coverChangeEvent());
    const QList<QWidget*> inside = m_stage->findChildren<QWidget*>();
    for (QWidget* widget : inside)
        QCoreApplication::sendEvent(widget, &changed);
}
