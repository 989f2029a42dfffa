#pragma once

#include "Action.h"

#include <QGraphicsObject>
#include <QList>
#include <QPointF>
#include <QTransform>
#include <QString>

#include <functional>

#include <memory>
#include <vector>

class Scene;

/// A named element of a scene: positioned in y-up coordinates relative to
/// its parent, with its own scale, rotation, alpha and stacking, and able to
/// run Actions. A plain SceneNode is an empty container and draws nothing.
///
/// Nodes belong to their parent (or their scene, for top-level nodes).
/// removeFromParent() detaches a node and deletes it on the next turn of the
/// event loop, unless it has been added somewhere again by then.
class SceneNode : public QGraphicsObject {
    Q_OBJECT
public:
    explicit SceneNode(const QString& name = {});
    ~SceneNode() override;

    QString name() const { return m_name; }
    void setName(const QString& name);

    /// Relative to the parent's origin, y up.
    QPointF position() const;
    void setPosition(const QPointF& position);
    /// Stacking among siblings; a negative value draws the node behind its parent.
    qreal zPosition() const { return zValue(); }
    void setZPosition(qreal z);
    /// Scales are kept within this, either sign (a value that is not a
    /// number is ignored): a scale multiplies into the size pictures are
    /// rendered at.
    static constexpr qreal maxScale = 16;
    qreal xScale() const { return m_xScale; }
    qreal yScale() const { return m_yScale; }
    void setXScale(qreal scale);
    void setYScale(qreal scale);
    /// Both scales at once.
    void setScale(qreal scale);
    /// Degrees, counter-clockwise.
    qreal zRotation() const { return m_rotation; }
    void setZRotation(qreal degrees);
    /// Opacity; multiplies into the children's.
    qreal alpha() const { return opacity(); }
    void setAlpha(qreal alpha);
    /// The opacity the node is drawn with, after its ancestors' alpha.
    qreal effectiveAlpha() const { return effectiveOpacity(); }
    /// Hides the node and all its children, from sight and from touches.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);

    SceneNode* parentNode() const;
    /// The scene the node is in, or nullptr.
    Scene* sceneOwner() const;
    /// Direct children in the order they were added.
    QList<SceneNode*> childNodes() const;
    /// Direct children with that name, in the order they were added.
    QList<SceneNode*> childNodes(const QString& name) const;
    /// The first direct child with that name, or nullptr.
    SceneNode* childNode(const QString& name) const;
    /// The first node of that name in the subtree, depth first.
    SceneNode* descendant(const QString& name) const;
    /// Takes ownership; a child that had another parent moves here.
    void addChild(SceneNode* child);
    void removeFromParent();

    /// Where the node's origin is, in scene coordinates (y up).
    QPointF scenePosition() const;
    /// A point given in this node's coordinates, in scene coordinates (both y up).
    QPointF convertToScene(const QPointF& point) const;
    /// A point given in scene coordinates, in this node's coordinates (both y up).
    QPointF convertFromScene(const QPointF& point) const;
    /// What the node draws, in its parent's coordinates (y up); empty for a container.
    QRectF frame() const;

    /// Starts an action on the next frame of the scene; actions move on only
    /// while the node is in a scene. A keyed action replaces a running
    /// action with the same key; when that one repeats, what its moves by and
    /// turns by did is taken back first, so restarting a loop always starts
    /// it from the pose it first started from.
    void run(const Action& action, const QString& key = {});
    void removeAction(const QString& key);
    void removeAllActions();
    bool hasActions() const { return !m_actions.empty(); }
    bool hasAction(const QString& key) const;
    /// Moves this node's own actions on (the scene calls it every frame).
    void updateActions(double seconds);

    /// Called once the node and all its children have been built from a
    /// scene file; node classes find their parts by name here.
    virtual void didLoadFromFile() {}

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    /// Where a point of the node (Qt's y-down item coordinates) lands on
    /// whole device pixels under `device` (the painter's device transform).
    /// Rounded down the tree from the scene's origin, so a node and all it
    /// carries move as one, pixel for pixel, and never shift against each
    /// other by a rounding.
    QPointF snappedDevicePoint(const QTransform& device, const QPointF& point) const;
    /// Copies `pixmap` pixel for pixel with its top-left corner at a device
    /// point (whole pixels), whatever the painter's transform.
    static void blit(QPainter* painter, const QPointF& devicePoint, const QPixmap& pixmap);
    /// Runs `draw` once per band of at most `bandRows` device rows of
    /// `deviceBounds`, clipped to it. Qt spreads a fill of more than about a
    /// hundred spans over its thread pool, which costs a pair of wake-ups per
    /// thread; in bands the same pixels are drawn on this thread alone. (A
    /// fill is a span a row unless its edges are smoothed, which takes a few
    /// spans a row: draw without.)
    static void drawInBands(QPainter* painter, const QRectF& deviceBounds, const std::function<void()>& draw);
    static constexpr int bandRows = 64;
    bool event(QEvent* event) override;

    /// True when all the node draws lands on whole device pixels under
    /// `device` (its whole transform to the screen's pixels), so that moving
    /// it by less than a pixel changes nothing anyone can see. A node that
    /// draws nothing does; a class that draws otherwise must say no.
    virtual bool drawsOnWholePixels(const QTransform& device) const;
    /// Subclasses call it before they change what they draw (a picture, a
    /// size, a text), so that the frame redraws where it was.
    void willChangeContent();

private:
    friend class Scene;
    void applyTransform();
    void stopAll();
    void markAttached();
    void willChangeLooks();
    // Positions that would not move a drawn pixel are kept here and not
    // passed to Qt (which would redraw the node and all over it, every
    // frame); they are passed on once a pixel moves or anything they were
    // judged by changes.
    bool mayHoldPosition(const QPointF& qtPosition) const;
    void applyPosition(const QPointF& qtPosition);
    void releaseHeldBelow(bool self);
    QPointF qtPosition() const { return m_held ? m_heldPosition : pos(); }
    QTransform exactSceneTransform() const;
    QPointF snappedOrigin(const QTransform& toDevice, const QPointF* movedTo) const;

    QString m_name;
    qreal m_xScale = 1;
    qreal m_yScale = 1;
    qreal m_rotation = 0;
    bool m_hidden = false;
    quint64 m_order = 0; // when it was attached: children are listed in this order
    bool m_removalPending = false;
    bool m_held = false;
    QPointF m_heldPosition; // Qt's coordinates
    quint64 m_changedInFrame = 0;

    // One running action: shared so that a step in progress survives the
    // action being removed (or the node deleted) by a code block it calls.
    struct Run;
    std::vector<std::shared_ptr<Run>> m_actions;
};
