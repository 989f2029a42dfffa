#pragma once

#include "SceneNode.h"

#include <QColor>
#include <QGraphicsScene>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <memory>

class CameraNode;
class FrameListener;
class SceneView;

/// An animated picture: a tree of named nodes in y-up coordinates, usually
/// built from a scene file, shown by a SceneView and driven by Actions.
///
/// While it is shown, or while any of its nodes runs an action, the scene
/// keeps the game's clock ticking and moves its actions on every frame;
/// shown by a view the player cannot see, it stands still.
/// Subclasses add the behaviour of a particular picture: they load their
/// file, find their nodes by name and react to touches.
class Scene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit Scene(const QSizeF& size = {}, QObject* parent = nullptr);
    ~Scene() override;

    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& size);
    /// Where the scene's origin sits in its rectangle: (0, 0) bottom-left
    /// (the default), (0.5, 0.5) the centre.
    QPointF anchorPoint() const { return m_anchor; }
    void setAnchorPoint(const QPointF& anchor);
    /// The scene's rectangle in scene coordinates (y up).
    QRectF frame() const;
    /// Transparent (the default) lets whatever is behind the view show through.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    CameraNode* camera() const;
    /// The camera should be one of the scene's nodes; nullptr shows the whole scene.
    void setCamera(CameraNode* camera);

    /// Takes ownership of a top-level node.
    void addChild(SceneNode* node);
    /// Top-level nodes in the order they were added.
    QList<SceneNode*> childNodes() const;
    QList<SceneNode*> childNodes(const QString& name) const;
    SceneNode* childNode(const QString& name) const;
    /// The first node of that name anywhere in the scene, depth first.
    SceneNode* descendant(const QString& name) const;

    /// The nodes whose frames hold a point (scene coordinates), front-most
    /// first; each node that is hit is followed by those of its ancestors
    /// not listed yet. Hidden nodes are left out; transparent ones are not.
    QList<SceneNode*> nodesAt(const QPointF& point) const;

    /// A paused scene keeps its actions where they are.
    bool isPaused() const { return m_paused; }
    /// A scene whose view the player cannot see (see
    /// SceneView::isHiddenFromPlayer) stands still as a paused one does,
    /// lets the clock sleep, and carries on exactly where it was once seen
    /// again.
    bool isHiddenFromPlayer() const;
    void setPaused(bool paused);
    bool hasActions() const;
    /// Moves every action on by `seconds`; called on every frame of the
    /// game's clock. Subclasses that do work per frame call the base too.
    /// (It hides QGraphicsScene::update(QRectF); views repaint by themselves.)
    virtual void update(double seconds);

    /// The view presenting the scene, or nullptr.
    SceneView* view() const;

    /// Builds the scene from "<directory>/<name>.json": size, anchor,
    /// background and all nodes with their actions. Problems are reported on
    /// the console; false when the file is missing or unreadable. Meant for a
    /// fresh scene: nodes already there stay.
    bool load(const QString& name);
    /// Where scene files are read from; ":/scenes" unless a test says otherwise.
    static void setDirectory(const QString& directory);
    static QString directory();

    using NodeFactory = std::function<SceneNode*()>;
    /// Makes `className` available to scene files' "class" member.
    static void registerNodeClass(const QString& className, NodeFactory factory);
    /// A new node of a registered class, or nullptr.
    static SceneNode* createNode(const QString& className);

    // Hooks for subclasses.
    /// The scene is now shown by `view`.
    virtual void didMove(SceneView* view);
    /// The view is about to show something else.
    virtual void willMoveFromView();
    /// A finger (the mouse) went down, moved or went up; scene coordinates.
    virtual void touchesBegan(const QPointF& point);
    virtual void touchesMoved(const QPointF& point);
    virtual void touchesEnded(const QPointF& point);

Q_SIGNALS:
    /// After every frame's actions ran (views follow the camera on it).
    void frameUpdated();
    /// The size, anchor or camera changed.
    void layoutChanged();

private:
    friend class SceneNode;
    friend class SceneView;

    void wake();
    void refreshClock();
    void handOverChanges(QWidget* window);
    /// A node is about to look different (or leave the scene): during a
    /// frame, where it was is redrawn with where it goes.
    void nodeWillChange(SceneNode* node);
    /// A node came into the scene: during a frame, where it is is drawn.
    void nodeDidArrive(SceneNode* node);
    /// Passes the held positions of `node`'s subtree (all, for nullptr) to Qt.
    void releaseHeld(const SceneNode* node, bool self);
    /// Scene coordinates to the pixels the view last drew on; false before
    /// it has drawn under its present transform.
    bool sceneToDevice(QTransform* transform) const;
    /// The nodes or their actions changed: the list of busy nodes is made
    /// again before the next frame.
    void busyNodesChanged() { m_busyStale = true; }
    void setView(SceneView* view);
    void applySceneRect();

    QSizeF m_size;
    QPointF m_anchor{0, 0};
    QColor m_background{Qt::transparent};
    QPointer<CameraNode> m_camera;
    QPointer<SceneView> m_view;
    bool m_paused = false;
    std::unique_ptr<FrameListener> m_clock;
    // The nodes with actions, in the order of the tree; made again only when
    // the tree or the set of busy nodes changes, not on every frame.
    QList<QPointer<SceneNode>> m_busy;
    bool m_busyStale = false;
    // Nodes whose position Qt has not been given yet (see SceneNode).
    QList<QPointer<SceneNode>> m_held;
    // The nodes changed during the present frame, with where they were.
    struct Change {
        QPointer<SceneNode> node;
        QRectF before;
    };
    QList<Change> m_changes;
    bool m_recording = false;
    quint64 m_frame = 0;
};
