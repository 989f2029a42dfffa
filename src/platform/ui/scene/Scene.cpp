#include "Scene.h"

#include "CameraNode.h"
#include "SceneLoader.h"
#include "SceneView.h"
#include "platform/Log.h"
#include "platform/ui/Animator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QHash>

#include <algorithm>
#include <utility>

namespace {

QString& sceneDirectory()
{
    static QString directory = QStringLiteral(":/scenes");
    return directory;
}

QHash<QString, Scene::NodeFactory>& nodeClasses()
{
    static QHash<QString, Scene::NodeFactory> classes;
    return classes;
}

void collectBusy(const QList<SceneNode*>& nodes, QList<QPointer<SceneNode>>& busy)
{
    for (SceneNode* node : nodes) {
        if (node->hasActions())
            busy.append(node);
        collectBusy(node->childNodes(), busy);
    }
}

// The order Qt draws siblings in: by z, then by when they were added;
// children flagged to stack behind their parent come before it.
void appendInDrawingOrder(QList<SceneNode*> siblings, QList<SceneNode*>& out)
{
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](SceneNode* a, SceneNode* b) { return a->zValue() < b->zValue(); });
    for (SceneNode* node : std::as_const(siblings)) {
        QList<SceneNode*> behind, front;
        const QList<SceneNode*> children = node->childNodes();
        for (SceneNode* child : children)
            (child->flags() & QGraphicsItem::ItemStacksBehindParent ? behind : front).append(child);
        appendInDrawingOrder(behind, out);
        out.append(node);
        appendInDrawingOrder(front, out);
    }
}

// What a node and everything it carries cover, in Qt's scene coordinates.
QRectF coverage(const SceneNode* node)
{
    if (!node->isVisible())
        return {};
    return node->sceneBoundingRect() | node->mapRectToScene(node->childrenBoundingRect());
}

// Holds back the window's drawing while it lives: the request to draw is
// put back in the queue, behind what else this turn of the event loop does.
class DeferredDrawing : public QObject {
public:
    explicit DeferredDrawing(QWidget* window) : m_window(window)
    {
        if (m_window)
            m_window->installEventFilter(this);
    }
    ~DeferredDrawing() override
    {
        if (!m_window)
            return;
        m_window->removeEventFilter(this);
        if (m_held)
            QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::UpdateRequest)
            return false;
        m_held = true;
        return true;
    }

private:
    QPointer<QWidget> m_window;
    bool m_held = false;
};

} // namespace

Scene::Scene(const QSizeF& size, QObject* parent) : QGraphicsScene(parent), m_size(size)
{
    // Scene nodes move all the time; keeping a spatial index up to date would
    // cost more than the few lookups a scene makes.
    setItemIndexMethod(NoIndex);
    applySceneRect();
    connect(&Animator::shared(), &Animator::frame, this, [this](double seconds) {
        if (!isHiddenFromPlayer())
            update(seconds);
    });
}

Scene::~Scene()
{
    if (m_view)
        m_view->forgetScene();
    // Delete the nodes while this is still a Scene, so that their own
    // clean-up sees one.
    clear();
}

void Scene::setSize(const QSizeF& size)
{
    m_size = size;
    applySceneRect();
}

void Scene::setAnchorPoint(const QPointF& anchor)
{
    m_anchor = anchor;
    applySceneRect();
}

void Scene::applySceneRect()
{
    const QRectF r = frame();
    if (!r.isEmpty())
        setSceneRect(QRectF(r.left(), -r.bottom(), r.width(), r.height()));
    Q_EMIT layoutChanged();
}

QRectF Scene::frame() const
{
    return QRectF(-m_anchor.x() * m_size.width(), -m_anchor.y() * m_size.height(), m_size.width(),
                  m_size.height());
}

void Scene::setBackgroundColor(const QColor& color)
{
    m_background = color.isValid() ? color : QColor(Qt::transparent);
    setBackgroundBrush(m_background.alpha() > 0 ? QBrush(m_background) : QBrush(Qt::NoBrush));
}

CameraNode* Scene::camera() const
{
    return m_camera;
}

void Scene::setCamera(CameraNode* camera)
{
    releaseHeld(nullptr, true);
    m_camera = camera;
    Q_EMIT layoutChanged();
}

SceneView* Scene::view() const
{
    return m_view;
}

void Scene::addChild(SceneNode* node)
{
    if (!node)
        return;
    if (node->parentItem())
        node->setParentItem(nullptr);
    if (node->scene() != this)
        addItem(node);
}

QList<SceneNode*> Scene::childNodes() const
{
    QList<SceneNode*> nodes;
    const QList<QGraphicsItem*> all = items();
    for (QGraphicsItem* item : all) {
        if (item->parentItem())
            continue;
        if (auto* node = dynamic_cast<SceneNode*>(item))
            nodes.append(node);
    }
    std::sort(nodes.begin(), nodes.end(), [](SceneNode* a, SceneNode* b) { return a->m_order < b->m_order; });
    return nodes;
}

QList<SceneNode*> Scene::childNodes(const QString& name) const
{
    QList<SceneNode*> nodes = childNodes();
    nodes.removeIf([&](SceneNode* node) { return node->name() != name; });
    return nodes;
}

SceneNode* Scene::childNode(const QString& name) const
{
    const QList<SceneNode*> nodes = childNodes();
    for (SceneNode* node : nodes) {
        if (node->name() == name)
            return node;
    }
    return nullptr;
}

SceneNode* Scene::descendant(const QString& name) const
{
    const QList<SceneNode*> nodes = childNodes();
    for (SceneNode* node : nodes) {
        if (node->name() == name)
            return node;
        if (SceneNode* found = node->descendant(name))
            return found;
    }
    return nullptr;
}

QList<SceneNode*> Scene::nodesAt(const QPointF& point) const
{
    const QPointF qtPoint(point.x(), -point.y());
    QList<SceneNode*> painted;
    appendInDrawingOrder(childNodes(), painted);
    QList<SceneNode*> hits;
    for (auto it = painted.crbegin(); it != painted.crend(); ++it) {
        SceneNode* node = *it;
        if (!node->isVisible() || hits.contains(node))
            continue;
        const QRectF bounds = node->boundingRect();
        if (bounds.isEmpty())
            continue;
        bool invertible = false;
        const QTransform fromScene = node->exactSceneTransform().inverted(&invertible);
        if (!invertible || !bounds.contains(fromScene.map(qtPoint)))
            continue;
        hits.append(node);
        for (SceneNode* ancestor = node->parentNode(); ancestor; ancestor = ancestor->parentNode()) {
            if (!hits.contains(ancestor))
                hits.append(ancestor);
        }
    }
    return hits;
}

void Scene::setPaused(bool paused)
{
    m_paused = paused;
    if (paused)
        refreshClock();
    else
        wake();
}

bool Scene::hasActions() const
{
    if (m_busyStale) {
        QList<QPointer<SceneNode>> busy;
        collectBusy(childNodes(), busy);
        return !busy.isEmpty();
    }
    return std::any_of(m_busy.begin(), m_busy.end(),
                       [](const QPointer<SceneNode>& node) { return node && node->hasActions(); });
}

void Scene::update(double seconds)
{
    QPointer<Scene> self(this);
    if (!m_paused) {
        if (m_busyStale) {
            m_busyStale = false;
            m_busy.clear();
            collectBusy(childNodes(), m_busy);
        }
        // Nodes added during this frame start on the next one; nodes removed
        // or deleted by a code block are skipped.
        const QList<QPointer<SceneNode>> busy = m_busy;
        // Where the nodes that change were and are: the view redraws that.
        // Nodes that only move within their pixels change nothing.
        const bool shown = m_view && m_view->isVisible();
        ++m_frame;
        m_changes.clear();
        // What changed since the last frame reaches the view Qt's way first:
        // the frame's own changes are drawn from what this frame records.
        if (shown)
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        if (!self)
            return;
        m_recording = shown;
        for (const QPointer<SceneNode>& node : busy) {
            if (node && node->scene() == this)
                node->updateActions(seconds);
            if (!self)
                return;
        }
        m_recording = false;
        if (shown && m_view) {
            QList<QRectF> areas;
            areas.reserve(m_changes.size());
            for (const Change& change : std::as_const(m_changes)) {
                const SceneNode* node = change.node;
                areas.append(node && node->scene() == this ? change.before | coverage(node) : change.before);
            }
            m_changes.clear();
            m_view->coverChanges(areas);
            handOverChanges(m_view->window());
            if (!self)
                return;
        }
        m_busy.removeIf([this](const QPointer<SceneNode>& node) {
            return !node || node->scene() != this || !node->hasActions();
        });
    }
    Q_EMIT frameUpdated();
    if (self)
        refreshClock();
}

void Scene::handOverChanges(QWidget* window)
{
    // Qt hands what the items did to the views on a later turn of the event
    // loop, and then has the window draw at once. With two scenes on screen
    // (the office and the mentor beside the story) the window would draw
    // twice a frame, the second time for the second scene's few changes.
    // Handed over now, with the drawing held back, the window draws every
    // scene's changes of a frame in one pass.
    DeferredDrawing deferred(window);
    // The frame's changes are covered already (coverChanges()): Qt's own
    // record of them is many thin bands, and shown through the desktop
    // frame it would repaint the one rectangle around them all.
    const QPointer<SceneView> view = m_view;
    const auto mode = view ? view->viewportUpdateMode() : QGraphicsView::MinimalViewportUpdate;
    if (view)
        view->setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (view)
        view->setViewportUpdateMode(mode);
}

void Scene::nodeWillChange(SceneNode* node)
{
    if (!m_recording || node->m_changedInFrame == m_frame)
        return;
    node->m_changedInFrame = m_frame;
    m_changes.append({node, coverage(node)});
}

void Scene::nodeDidArrive(SceneNode* node)
{
    if (!m_recording || node->m_changedInFrame == m_frame)
        return;
    node->m_changedInFrame = m_frame;
    m_changes.append({node, QRectF()});
}

void Scene::releaseHeld(const SceneNode* node, bool self)
{
    if (m_held.isEmpty())
        return;
    const QList<QPointer<SceneNode>> held = std::exchange(m_held, {});
    for (const QPointer<SceneNode>& entry : held) {
        SceneNode* heldNode = entry;
        if (!heldNode || !heldNode->m_held || heldNode->scene() != this)
            continue;
        const bool below = !node || (heldNode == node ? self : node->isAncestorOf(heldNode));
        if (below)
            heldNode->applyPosition(heldNode->m_heldPosition);
        else
            m_held.append(entry);
    }
}

bool Scene::sceneToDevice(QTransform* transform) const
{
    return m_view && m_view->sceneToDevice(transform);
}

bool Scene::isHiddenFromPlayer() const
{
    return m_view && m_view->isHiddenFromPlayer();
}

void Scene::wake()
{
    m_busyStale = true;
    if (!m_clock && !m_paused && !isHiddenFromPlayer())
        m_clock = std::make_unique<FrameListener>();
}

void Scene::refreshClock()
{
    if (isHiddenFromPlayer()) {
        m_clock.reset();
        return;
    }
    const bool shown = m_view && m_view->isVisible();
    const bool wanted = shown || (!m_paused && hasActions());
    if (wanted && !m_clock)
        m_clock = std::make_unique<FrameListener>();
    else if (!wanted && m_clock)
        m_clock.reset();
}

void Scene::setView(SceneView* view)
{
    // Held positions were judged by the pixels of the view the scene leaves.
    releaseHeld(nullptr, true);
    m_view = view;
    refreshClock();
}

bool Scene::load(const QString& name)
{
    return SceneLoader(*this).load(name);
}

void Scene::setDirectory(const QString& directory)
{
    sceneDirectory() = directory;
}

QString Scene::directory()
{
    return sceneDirectory();
}

void Scene::registerNodeClass(const QString& className, NodeFactory factory)
{
    if (factory)
        nodeClasses().insert(className, std::move(factory));
    else
        nodeClasses().remove(className);
}

SceneNode* Scene::createNode(const QString& className)
{
    const auto it = nodeClasses().constFind(className);
    return it == nodeClasses().cend() ? nullptr : (*it)();
}

void Scene::didMove(SceneView*) {}
void Scene::willMoveFromView() {}
void Scene::touchesBegan(const QPointF&) {}
void Scene::touchesMoved(const QPointF&) {}
void Scene::touchesEnded(const QPointF&) {}
