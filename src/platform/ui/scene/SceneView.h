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

    /// True when the view has been on screen and the player cannot see it
    /// now: hidden, its screen covered by another, or its window hidden or
    /// minimised. Its scene then stands still (see Scene). A view never
    /// shown yet does not count as hidden.
    bool isHiddenFromPlayer() const;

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
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class Scene;
    /// Areas of the scene (Qt's scene coordinates) where moving nodes were
    /// and are now: updated as a few plain rectangles, so that the window
    /// redraws a handful of rectangles rather than the many thin bands Qt's
    /// own record of what changed breaks into.
    void coverChanges(const QList<QRectF>& sceneAreas);
    /// Repaints `region` of the viewport; shown through the desktop frame,
    /// just that region (see WindowFrame::repaintShown()).
    void repaintViewport(const QRegion& region);
    /// Scene coordinates to the device pixels of the last drawing; false
    /// until the view has drawn under its present transform.
    bool sceneToDevice(QTransform* transform) const;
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
    QRect m_paintRect; // the part of the view being drawn now
    QTransform m_sceneToDevice;
    bool m_drawn = false; // m_sceneToDevice holds
    bool m_shownOnce = false;
    bool m_unmapped = false; // the window system took the window away (minimised)

    std::vector<PanHandler> m_panHandlers;
    bool m_pressed = false;
    bool m_panning = false;
    QPointF m_pressPosition;
};
