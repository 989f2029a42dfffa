#include "SceneNode.h"

#include "ActionRunner.h"
#include "CameraNode.h"
#include "Scene.h"
#include "platform/Log.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <iterator>

struct SceneNode::Run {
    QString key;
    bool repeats = false;
    std::shared_ptr<ActionRunner::Context> context;
    std::shared_ptr<ActionRunner> runner;
};

namespace {

quint64 g_attachCount = 0;

qreal boundedScale(qreal scale, qreal previous)
{
    return std::isfinite(scale) ? std::clamp(scale, -SceneNode::maxScale, SceneNode::maxScale) : previous;
}

} // namespace

SceneNode::SceneNode(const QString& name) : m_name(name)
{
    setFlag(ItemHasNoContents);
    if (!name.isEmpty())
        setObjectName(name);
}

SceneNode::~SceneNode()
{
    stopAll();
    // Deleted while in its scene: where it was is drawn again.
    willChangeLooks();
}

void SceneNode::setName(const QString& name)
{
    m_name = name;
    setObjectName(name);
}

QPointF SceneNode::position() const
{
    const QPointF p = qtPosition();
    return QPointF(p.x(), -p.y());
}

void SceneNode::setPosition(const QPointF& position)
{
    const QPointF target(position.x(), -position.y());
    if (target == qtPosition())
        return;
    if (target == pos()) {
        m_held = false; // back where it is drawn
        return;
    }
    Scene* owner = sceneOwner();
    if (owner && mayHoldPosition(target)) {
        if (!m_held)
            owner->m_held.append(this);
        m_held = true;
        m_heldPosition = target;
        return;
    }
    applyPosition(target);
}

void SceneNode::applyPosition(const QPointF& qtPosition)
{
    m_held = false;
    if (qtPosition == pos())
        return;
    willChangeLooks();
    setPos(qtPosition);
    // What it carries was judged from where it was drawn.
    releaseHeldBelow(false);
}

void SceneNode::releaseHeldBelow(bool self)
{
    if (Scene* owner = sceneOwner())
        owner->releaseHeld(this, self);
}

bool SceneNode::mayHoldPosition(const QPointF& qtPosition) const
{
    const Scene* owner = sceneOwner();
    QTransform toDevice;
    if (!owner || !owner->sceneToDevice(&toDevice) || !isVisible())
        return false;
    // The camera decides where everything else is drawn.
    if (const CameraNode* camera = owner->camera(); camera && (camera == this || isAncestorOf(camera)))
        return false;
    // Everything it carries must land on whole pixels: a turned or filled
    // part would show the smallest move. A large subtree is not worth the
    // look.
    int budget = 32;
    const std::function<bool(const SceneNode*)> whole = [&](const SceneNode* node) {
        if (--budget < 0)
            return false;
        if (!node->isVisible())
            return true;
        if (!node->drawsOnWholePixels(node->sceneTransform() * toDevice))
            return false;
        const QList<QGraphicsItem*> children = node->childItems();
        for (const QGraphicsItem* item : children) {
            const auto* child = dynamic_cast<const SceneNode*>(item);
            if (!child || !whole(child))
                return false;
        }
        return true;
    };
    if (!whole(this))
        return false;
    // Drawn on the same pixels either way: the node's origin is rounded to a
    // whole pixel, and all it draws and carries is placed from there.
    return snappedOrigin(toDevice, nullptr) == snappedOrigin(toDevice, &qtPosition);
}

bool SceneNode::drawsOnWholePixels(const QTransform&) const
{
    return flags() & ItemHasNoContents;
}

void SceneNode::willChangeLooks()
{
    if (Scene* owner = sceneOwner())
        owner->nodeWillChange(this);
}

void SceneNode::willChangeContent()
{
    // The new look may not land on whole pixels: whatever holds its position
    // for it passes it on.
    for (SceneNode* node = this; node; node = node->parentNode()) {
        if (node->m_held) {
            node->applyPosition(node->m_heldPosition);
            break;
        }
    }
    willChangeLooks();
}

QTransform SceneNode::exactSceneTransform() const
{
    bool held = false;
    for (const SceneNode* node = this; node && !held; node = node->parentNode())
        held = node->m_held;
    if (!held)
        return sceneTransform();
    const QPointF p = qtPosition();
    const QTransform own = transform() * QTransform::fromTranslate(p.x(), p.y());
    if (const SceneNode* parent = parentNode())
        return own * parent->exactSceneTransform();
    return parentItem() ? own * parentItem()->sceneTransform() : own;
}

void SceneNode::setZPosition(qreal z)
{
    if (z != zValue())
        willChangeLooks();
    setZValue(z);
    setFlag(ItemStacksBehindParent, z < 0);
}

void SceneNode::setXScale(qreal scale)
{
    m_xScale = boundedScale(scale, m_xScale);
    applyTransform();
}

void SceneNode::setYScale(qreal scale)
{
    m_yScale = boundedScale(scale, m_yScale);
    applyTransform();
}

void SceneNode::setScale(qreal scale)
{
    m_xScale = boundedScale(scale, m_xScale);
    m_yScale = boundedScale(scale, m_yScale);
    applyTransform();
}

void SceneNode::setZRotation(qreal degrees)
{
    m_rotation = degrees;
    applyTransform();
}

void SceneNode::applyTransform()
{
    // Scale first, then turn; counter-clockwise in y-up space is clockwise
    // for Qt's y-down items.
    const QTransform next = QTransform().rotate(-m_rotation).scale(m_xScale, m_yScale);
    if (next == transform())
        return;
    willChangeLooks();
    setTransform(next);
    // What it carries was judged under the old transform.
    releaseHeldBelow(false);
}

void SceneNode::setAlpha(qreal alpha)
{
    const qreal bounded = std::clamp<qreal>(alpha, 0, 1);
    if (bounded != opacity())
        willChangeLooks();
    setOpacity(bounded);
}

void SceneNode::setHidden(bool hidden)
{
    if (hidden != m_hidden || isVisible() == hidden)
        willChangeLooks();
    m_hidden = hidden;
    setVisible(!hidden);
}

SceneNode* SceneNode::parentNode() const
{
    return dynamic_cast<SceneNode*>(parentItem());
}

Scene* SceneNode::sceneOwner() const
{
    return qobject_cast<Scene*>(scene());
}

QList<SceneNode*> SceneNode::childNodes() const
{
    QList<SceneNode*> nodes;
    const QList<QGraphicsItem*> items = childItems();
    for (QGraphicsItem* item : items) {
        if (auto* node = dynamic_cast<SceneNode*>(item))
            nodes.append(node);
    }
    // Qt lists children in drawing order; code that looks for "the second
    // computer" means the order of the file.
    std::sort(nodes.begin(), nodes.end(), [](SceneNode* a, SceneNode* b) { return a->m_order < b->m_order; });
    return nodes;
}

QList<SceneNode*> SceneNode::childNodes(const QString& name) const
{
    QList<SceneNode*> nodes = childNodes();
    nodes.removeIf([&](SceneNode* node) { return node->m_name != name; });
    return nodes;
}

SceneNode* SceneNode::childNode(const QString& name) const
{
    const QList<SceneNode*> nodes = childNodes();
    for (SceneNode* node : nodes) {
        if (node->m_name == name)
            return node;
    }
    return nullptr;
}

SceneNode* SceneNode::descendant(const QString& name) const
{
    const QList<SceneNode*> nodes = childNodes();
    for (SceneNode* node : nodes) {
        if (node->m_name == name)
            return node;
        if (SceneNode* found = node->descendant(name))
            return found;
    }
    return nullptr;
}

void SceneNode::addChild(SceneNode* child)
{
    if (!child || child == this || child->isAncestorOf(this)) {
        qCWarning(lcScene) << "cannot add" << (child ? child->name() : QStringLiteral("nothing")) << "to"
                           << m_name;
        return;
    }
    child->setParentItem(this);
}

void SceneNode::removeFromParent()
{
    if (!parentItem() && !scene())
        return;
    // Removing from the scene also detaches from a parent in that scene.
    if (scene())
        scene()->removeItem(this);
    else
        setParentItem(nullptr);
    if (!m_removalPending) {
        m_removalPending = true;
        deleteLater();
    }
}

bool SceneNode::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete && m_removalPending) {
        m_removalPending = false;
        // Taken out and put back within the same turn (moved, not removed).
        if (parentItem() || scene())
            return true;
    }
    return QGraphicsObject::event(event);
}

QPointF SceneNode::scenePosition() const
{
    return convertToScene(QPointF());
}

QPointF SceneNode::convertToScene(const QPointF& point) const
{
    const QPointF q = exactSceneTransform().map(QPointF(point.x(), -point.y()));
    return QPointF(q.x(), -q.y());
}

QPointF SceneNode::convertFromScene(const QPointF& point) const
{
    const QPointF q = exactSceneTransform().inverted().map(QPointF(point.x(), -point.y()));
    return QPointF(q.x(), -q.y());
}

QRectF SceneNode::frame() const
{
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return QRectF(position(), QSizeF(0, 0));
    const QPointF p = qtPosition();
    const QRectF r = (transform() * QTransform::fromTranslate(p.x(), p.y())).mapRect(bounds);
    return QRectF(r.left(), -r.bottom(), r.width(), r.height());
}

void SceneNode::run(const Action& action, const QString& key)
{
    if (!key.isEmpty()) {
        // A loop restarted under its key starts again from where it first
        // started, however far it had gone: restarting a bob half-way must
        // not shift the bob for good. A one-off move stays where it got to.
        for (const auto& running : m_actions) {
            if (running->key != key || running->context->stopped || !running->repeats)
                continue;
            setPosition(position() - running->context->moved);
            setZRotation(zRotation() - running->context->turned);
        }
        removeAction(key);
    }
    auto run = std::make_shared<Run>();
    run->key = key;
    run->repeats = action.repeats();
    run->context = std::make_shared<ActionRunner::Context>();
    run->context->node = this;
    run->runner = ActionRunner::create(action, run->context);
    m_actions.push_back(std::move(run));
    if (Scene* owner = sceneOwner())
        owner->wake();
}

void SceneNode::removeAction(const QString& key)
{
    std::erase_if(m_actions, [&](const std::shared_ptr<Run>& run) {
        if (run->key != key)
            return false;
        run->context->stopped = true;
        return true;
    });
}

void SceneNode::removeAllActions()
{
    stopAll();
}

void SceneNode::stopAll()
{
    for (const auto& run : m_actions)
        run->context->stopped = true;
    m_actions.clear();
}

bool SceneNode::hasAction(const QString& key) const
{
    return std::any_of(m_actions.begin(), m_actions.end(),
                       [&](const std::shared_ptr<Run>& run) { return run->key == key; });
}

void SceneNode::updateActions(double seconds)
{
    if (m_actions.empty())
        return;
    // Code blocks may add or remove actions, or delete this node: step a
    // copy, and touch no member once the node may be gone.
    QPointer<SceneNode> self(this);
    const auto runs = m_actions;
    for (const auto& run : runs) {
        if (run->context->stopped)
            continue;
        const double rest = run->runner->step(seconds);
        if (!self)
            return;
        if (rest >= 0 && !run->context->stopped) {
            run->context->stopped = true;
            std::erase(m_actions, run);
        }
    }
}

QRectF SceneNode::boundingRect() const
{
    return {};
}

void SceneNode::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

void SceneNode::markAttached()
{
    m_order = ++g_attachCount;
}

namespace {

QPointF rounded(const QPointF& p)
{
    return QPointF(std::round(p.x()), std::round(p.y()));
}

} // namespace

QPointF SceneNode::snappedOrigin(const QTransform& toDevice, const QPointF* movedTo) const
{
    // The chain of origins, the scene's first.
    const QGraphicsItem* chain[32];
    int depth = 0;
    for (const QGraphicsItem* item = this; item && depth < int(std::size(chain)); item = item->parentItem())
        chain[depth++] = item;
    QPointF exact = toDevice.map(QPointF(0, 0));
    QPointF snapped = rounded(exact);
    for (int i = depth - 1; i >= 0; --i) {
        QPointF origin = chain[i]->scenePos();
        if (i == 0 && movedTo)
            origin = parentItem() ? parentItem()->sceneTransform().map(*movedTo) : *movedTo;
        const QPointF next = toDevice.map(origin);
        snapped = rounded(snapped + (next - exact));
        exact = next;
    }
    return snapped;
}

QPointF SceneNode::snappedDevicePoint(const QTransform& device, const QPointF& point) const
{
    bool invertible = false;
    const QTransform toDevice = sceneTransform().inverted(&invertible) * device; // scene -> device
    const QPointF exactPoint = device.map(point);
    if (!invertible)
        return rounded(exactPoint);
    return rounded(snappedOrigin(toDevice, nullptr) + (exactPoint - toDevice.map(scenePos())));
}

void SceneNode::blit(QPainter* painter, const QPointF& devicePoint, const QPixmap& pixmap)
{
    const QTransform world = painter->worldTransform();
    bool invertible = false;
    // What lies between world and device pixels (the screen's pixel ratio)
    // is undone, so that one pixel of the pixmap is one device pixel.
    const QTransform beyondWorld = world.inverted(&invertible) * painter->deviceTransform();
    const QTransform undo = beyondWorld.inverted();
    if (!invertible)
        return;
    // Nothing is resampled; without the smoothing hint Qt copies the pixels
    // with its fast blits instead of fetching them span by span.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setWorldTransform(QTransform::fromTranslate(devicePoint.x(), devicePoint.y()) * undo);
    // In bands: Qt hands a larger copy to its thread pool, whose wake-ups
    // cost more than the copy itself.
    const int width = pixmap.width();
    const int height = pixmap.height();
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        painter->drawPixmap(QPointF(0, top), pixmap, QRectF(0, top, width, rows));
    }
    painter->setWorldTransform(world);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void SceneNode::drawInBands(QPainter* painter, const QRectF& deviceBounds, const std::function<void()>& draw)
{
    const QRect bounds = deviceBounds.toAlignedRect();
    bool invertible = false;
    const QTransform world = painter->worldTransform();
    const QTransform undo = (world.inverted(&invertible) * painter->deviceTransform()).inverted();
    if (!invertible || bounds.height() < 96) {
        draw();
        return;
    }
    for (int top = bounds.top(); top <= bounds.bottom(); top += bandRows) {
        painter->save();
        painter->setWorldTransform(undo);
        painter->setClipRect(QRect(bounds.left(), top, bounds.width(), bandRows), Qt::IntersectClip);
        painter->setWorldTransform(world);
        draw();
        painter->restore();
    }
}

QVariant SceneNode::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemParentChange || change == ItemSceneChange) {
        // Held positions were judged where the node is now.
        releaseHeldBelow(true);
        // Leaving its place (or the scene): where it was is drawn again.
        willChangeLooks();
    } else if (change == ItemParentHasChanged) {
        markAttached();
        if (Scene* owner = sceneOwner())
            owner->busyNodesChanged();
    } else if (change == ItemSceneHasChanged) {
        // Children come along with their parent and keep their place.
        if (!parentItem())
            markAttached();
        if (Scene* owner = sceneOwner()) {
            owner->busyNodesChanged();
            if (!m_actions.empty())
                owner->wake();
            owner->nodeDidArrive(this);
        }
    }
    return QGraphicsObject::itemChange(change, value);
}
