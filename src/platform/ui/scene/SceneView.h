#pragma once

#include <QGraphicsView>
#include <QMetaObject>
#include <QPointer>
#include <QTransform>

#include <functional>
#include <vector>

class Scene;

/// Shows a Scene: scaled to the view (aspect fill unless told otherwise) or,
/// when the scene has a camera, centred on the camera and zoomed by it, and
/// following it frame by frame. The mouse acts as a finger: presses, drags
/// and releases reach the scene as touches (scene coordinates), and drags
/// longer than a few points also feed the pan handlers.
///
/// The view does not own the scene it presents: give the scene a QObject
/// parent or delete it yourself. Either may be deleted first.
class SceneView : public QGraphicsView {
    Q_OBJECT
public:
    enum class ScaleMode {
        AspectFill, ///< cover the whole view, cropping the overflow equally on both sides
        AspectFit,  ///< show the whole scene, leaving bands
        Fill,       ///< stretch to the view
    };

    /// (state, translation since the finger went down, in view points, y down)
    using PanHandler = std::function<void(Qt::GestureState state, QPointF translation)>;
    /// How far a finger travels before a drag counts as a pan.
    static constexpr qreal panThreshold = 8;

    explicit SceneView(QWidget* parent = nullptr);
    ~SceneView() override;

    /// Shows `scene` (nullptr: nothing). The previous scene hears
    /// willMoveFromView(), the new one didMove(); a scene shown by another
    /// view leaves that one.
    void presentScene(Scene* scene);
    Scene* presentedScene() const;

    ScaleMode scaleMode() const { return m_scaleMode; }
    void setScaleMode(ScaleMode mode);
    /// A transparent view draws no background at all, not even the scene's,
    /// so whatever is behind the view shows through.
    bool allowsTransparency() const { return m_transparent; }
    void setAllowsTransparency(bool transparent);

    void addPanHandler(PanHandler handler);

    /// A point of the view (y down) in scene coordinates (y up).
    QPointF convertToScene(const QPoint& viewPoint) const;
    QPointF convertToScene(const QPointF& viewPoint) const;
    /// A point of the scene (y up) in view coordinates (y down).
    QPointF convertFromScene(const QPointF& scenePoint) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    friend class Scene;
    void forgetScene();
    void detach();
    void updateTransform(bool force = false);
    void pan(Qt::GestureState state, const QPointF& translation);

    QPointer<Scene> m_scene;
    QMetaObject::Connection m_frameConnection;
    QMetaObject::Connection m_layoutConnection;
    ScaleMode m_scaleMode = ScaleMode::AspectFill;
    bool m_transparent = false;
    QTransform m_applied;
    bool m_hasApplied = false;

    std::vector<PanHandler> m_panHandlers;
    bool m_pressed = false;
    bool m_panning = false;
    QPointF m_pressPosition;
};
