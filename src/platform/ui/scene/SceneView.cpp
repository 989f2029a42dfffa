#include "SceneView.h"

#include "CameraNode.h"
#include "Scene.h"
#include "platform/ui/PaintCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowFrame.h"

#include <QGraphicsProxyWidget>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

SceneView::SceneView(QWidget* parent) : QGraphicsView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Only what moved is drawn again: a few small sprites move on a picture
    // that stays, and the widgets over the view are redrawn where it changed.
    setViewportUpdateMode(MinimalViewportUpdate);
    // Nodes leave the painter as they found it (see paintEvent()).
    setOptimizationFlag(DontSavePainterState);
    setTransformationAnchor(NoAnchor);
    setResizeAnchor(NoAnchor);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
}

SceneView::~SceneView()
{
    detach();
}

Scene* SceneView::presentedScene() const
{
    return m_scene;
}

void SceneView::presentScene(Scene* scene)
{
    if (scene == m_scene)
        return;
    QPointer<SceneView> self(this);
    if (Scene* old = m_scene) {
        old->willMoveFromView();
        if (!self)
            return;
        detach();
    }
    if (scene && scene->view() && scene->view() != this)
        scene->view()->presentScene(nullptr);
    if (!scene) {
        setScene(nullptr);
        return;
    }
    m_scene = scene;
    setScene(scene);
    m_frameConnection = connect(scene, &Scene::frameUpdated, this, [this] { updateTransform(); });
    m_layoutConnection = connect(scene, &Scene::layoutChanged, this, [this] { updateTransform(true); });
    scene->setView(this);
    updateTransform(true);
    scene->didMove(this);
}

void SceneView::detach()
{
    disconnect(m_frameConnection);
    disconnect(m_layoutConnection);
    m_hasApplied = false;
    if (Scene* scene = m_scene) {
        m_scene = nullptr;
        scene->setView(nullptr);
    }
}

void SceneView::forgetScene()
{
    // The scene is being deleted: no hooks, just let go of it.
    disconnect(m_frameConnection);
    disconnect(m_layoutConnection);
    m_scene = nullptr;
    m_hasApplied = false;
    setScene(nullptr);
}

void SceneView::setScaleMode(ScaleMode mode)
{
    m_scaleMode = mode;
    updateTransform(true);
}

void SceneView::setAllowsTransparency(bool transparent)
{
    m_transparent = transparent;
    viewport()->setAutoFillBackground(!transparent);
    viewport()->update();
}

void SceneView::addPanHandler(PanHandler handler)
{
    if (handler)
        m_panHandlers.push_back(std::move(handler));
}

QPointF SceneView::convertToScene(const QPoint& viewPoint) const
{
    return convertToScene(QPointF(viewPoint));
}

QPointF SceneView::convertToScene(const QPointF& viewPoint) const
{
    const QPointF q = viewportTransform().inverted().map(viewPoint);
    return QPointF(q.x(), -q.y());
}

QPointF SceneView::convertFromScene(const QPointF& scenePoint) const
{
    return viewportTransform().map(QPointF(scenePoint.x(), -scenePoint.y()));
}

void SceneView::updateTransform(bool force)
{
    Scene* scene = m_scene;
    if (!scene)
        return;
    QSizeF viewSize = viewport()->size();
    if (viewSize.isEmpty())
        viewSize = size(); // hidden and not laid out yet
    if (viewSize.isEmpty())
        return;

    const QRectF frame = scene->frame();
    qreal sx = 1, sy = 1;
    if (!frame.isEmpty()) {
        sx = viewSize.width() / frame.width();
        sy = viewSize.height() / frame.height();
        if (m_scaleMode == ScaleMode::AspectFill)
            sx = sy = std::max(sx, sy);
        else if (m_scaleMode == ScaleMode::AspectFit)
            sx = sy = std::min(sx, sy);
    }
    // Scene coordinates → the camera's own (or centred on the scene) → view.
    QTransform toCentre = QTransform::fromTranslate(-frame.center().x(), frame.center().y());
    if (CameraNode* camera = scene->camera()) {
        bool invertible = false;
        const QTransform inverse = camera->sceneTransform().inverted(&invertible);
        toCentre = invertible ? inverse : QTransform::fromTranslate(-camera->x(), -camera->y());
    }
    const QTransform transform = toCentre * QTransform::fromScale(sx, sy) *
                                 QTransform::fromTranslate(viewSize.width() / 2, viewSize.height() / 2);
    if (!force && m_hasApplied && transform == m_applied)
        return;
    m_applied = transform;
    m_hasApplied = true;
    // Positions held back were judged by the old pixels.
    m_drawn = false;
    scene->releaseHeld(nullptr, true);
    // QGraphicsView scrolls in whole pixels; a scene rectangle smaller than
    // the view is centred instead, exactly. A one-pixel rectangle at the
    // centre keeps the mapping entirely in the transform. Items outside it
    // are drawn all the same.
    const QRectF centre(viewSize.width() / 2 - 0.5, viewSize.height() / 2 - 0.5, 1, 1);
    setSceneRect(transform.inverted().mapRect(centre));
    setTransform(transform);
}

void SceneView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    updateTransform(true);
}

void SceneView::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    m_shownOnce = true;
    // The window system gives a minimised window back with a spontaneous show.
    m_unmapped = false;
    updateTransform(true);
    if (m_scene)
        m_scene->refreshClock();
}

void SceneView::hideEvent(QHideEvent* event)
{
    QGraphicsView::hideEvent(event);
    // A spontaneous hide: the window was minimised; the view stays "visible".
    if (event->spontaneous())
        m_unmapped = true;
    if (m_scene)
        m_scene->refreshClock();
}

bool SceneView::event(QEvent* event)
{
    if (event->type() == Screen::coverChangeEvent()) {
        if (m_scene)
            m_scene->refreshClock();
        return true;
    }
    return QGraphicsView::event(event);
}

bool SceneView::isHiddenFromPlayer() const
{
    if (!m_shownOnce)
        return false;
    if (!isVisible() || m_unmapped)
        return true;
    const QWidget* top = window();
    if (top->isMinimized())
        return true;
    // A window shown through a desktop frame (see WindowFrame) is out of
    // sight when every frame showing it is hidden or minimised.
    if (const QGraphicsProxyWidget* proxy = top->graphicsProxyWidget(); proxy && proxy->scene()) {
        const QList<QGraphicsView*> frames = proxy->scene()->views();
        const bool seen = std::any_of(frames.cbegin(), frames.cend(), [](const QGraphicsView* frame) {
            return frame->isVisible() && !frame->window()->isMinimized();
        });
        if (!frames.isEmpty() && !seen)
            return true;
    }
    return Screen::isInsideCoveredScreen(this);
}

void SceneView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = true;
    m_panning = false;
    m_pressPosition = event->position();
    if (Scene* scene = m_scene)
        scene->touchesBegan(convertToScene(event->position()));
}

void SceneView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second tap is just another touch.
    mousePressEvent(event);
}

void SceneView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    event->accept();
    QPointer<SceneView> self(this);
    if (Scene* scene = m_scene)
        scene->touchesMoved(convertToScene(event->position()));
    if (!self || !m_pressed)
        return;
    const QPointF translation = event->position() - m_pressPosition;
    if (m_panning) {
        pan(Qt::GestureUpdated, translation);
    } else if (std::hypot(translation.x(), translation.y()) >= panThreshold) {
        m_panning = true;
        pan(Qt::GestureStarted, translation);
    }
}

void SceneView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    event->accept();
    m_pressed = false;
    const bool wasPanning = m_panning;
    m_panning = false;
    QPointer<SceneView> self(this);
    if (Scene* scene = m_scene)
        scene->touchesEnded(convertToScene(event->position()));
    if (self && wasPanning)
        pan(Qt::GestureFinished, event->position() - m_pressPosition);
}

void SceneView::pan(Qt::GestureState state, const QPointF& translation)
{
    QPointer<SceneView> self(this);
    // A copy: a handler may add handlers, or delete the view.
    const auto handlers = m_panHandlers;
    for (const PanHandler& handler : handlers) {
        handler(state, translation);
        if (!self)
            return;
    }
}

void SceneView::wheelEvent(QWheelEvent* event)
{
    // The view never scrolls; the wheel belongs to whatever is around it.
    event->ignore();
}

void SceneView::coverChanges(const QList<QRectF>& sceneAreas)
{
    if (sceneAreas.isEmpty() || !isVisible())
        return;
    const QTransform toView = viewportTransform();
    const QRect bounds = viewport()->rect();
    QRegion areas;
    for (const QRectF& area : sceneAreas) {
        if (area.isEmpty())
            continue;
        // The margin Qt adds for antialiased edges, and a pixel for rounding.
        const QRect rect = toView.mapRect(area).toAlignedRect().adjusted(-3, -3, 3, 3) & bounds;
        if (!rect.isEmpty())
            areas += rect;
    }
    QRegion clustered;
    for (const QRect& rect : PaintCache::clusters(areas, 8))
        clustered += rect;
    repaintViewport(clustered);
}

void SceneView::repaintViewport(const QRegion& region)
{
    if (!WindowFrame::repaintShown(viewport(), region))
        viewport()->update(region);
}

void SceneView::paintEvent(QPaintEvent* event)
{
    // Drawn a part of the changed region at a time, each clipped to its
    // rectangle: a picture is then copied with the painter's fast blits
    // (or over a few spans) rather than clipped against the whole region,
    // which Qt hands to its thread pool span by span.
    const QRegion region = event->region();
    const auto pass = [this](const QRect& rect, const QRegion& part) {
        m_paintRect = rect;
        QPaintEvent partEvent(part);
        QGraphicsView::paintEvent(&partEvent);
    };
    if (region.rectCount() <= 1) {
        pass(region.boundingRect(), region);
    } else {
        for (const QRect& cluster : PaintCache::clusters(region, 16)) {
            const QRegion part = region.intersected(cluster);
            // A few large rectangles go one by one; many thin bands together.
            if (part.rectCount() <= 3) {
                for (const QRect& rect : part)
                    pass(rect, rect);
            } else {
                pass(cluster, part);
            }
        }
    }
    m_paintRect = QRect();
}

bool SceneView::sceneToDevice(QTransform* transform) const
{
    if (!m_drawn)
        return false;
    *transform = m_sceneToDevice;
    return true;
}

void SceneView::drawBackground(QPainter* painter, const QRectF& rect)
{
    // The painter maps the scene to device pixels now. Moved by whole pixels
    // (drawn into another window, or grabbed) the same positions land on
    // the same pixels; otherwise positions held back are passed on.
    const QTransform device = painter->deviceTransform();
    if (m_drawn && device != m_sceneToDevice) {
        const QPointF shift(device.dx() - m_sceneToDevice.dx(), device.dy() - m_sceneToDevice.dy());
        const bool sameLinear = device.m11() == m_sceneToDevice.m11() && device.m12() == m_sceneToDevice.m12() &&
                                device.m21() == m_sceneToDevice.m21() && device.m22() == m_sceneToDevice.m22() &&
                                device.type() <= QTransform::TxShear;
        const bool wholeShift = shift.x() == std::round(shift.x()) && shift.y() == std::round(shift.y());
        if (!sameLinear || !wholeShift) {
            m_drawn = false;
            QMetaObject::invokeMethod(
                this, [this] { if (m_scene) m_scene->releaseHeld(nullptr, true); }, Qt::QueuedConnection);
        }
    }
    if (!m_drawn) {
        m_sceneToDevice = device;
        m_drawn = true;
    }
    // Called first in every pass; the clip holds for the nodes drawn after.
    if (!m_paintRect.isNull()) {
        const QTransform world = painter->worldTransform();
        painter->resetTransform();
        painter->setClipRect(m_paintRect, Qt::IntersectClip);
        painter->setWorldTransform(world);
    }
    if (!m_transparent)
        QGraphicsView::drawBackground(painter, rect);
}
