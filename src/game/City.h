#pragma once

#include "platform/ui/scene/Scene.h"
#include "core/OfficeType.h"

#include <QPointF>

class CameraNode;
class SpriteNode;

/// The city map on which an office is chosen: a city picture with three
/// building markers. The player pans the map sideways and taps a marker;
/// after a rent the camera flies to the building and zooms in. The camera
/// never strays more than 250 points from the city.
class City : public Scene {
    Q_OBJECT
public:
    explicit City(QObject* parent = nullptr);

    /// While set, panning is ignored (a marker tap sets it; the choice screen
    /// clears it when the offer is pushed away). Marker taps still work.
    bool isDisabled = false;

    SpriteNode* city = nullptr;
    CameraNode* cam = nullptr;
    SpriteNode* cheap = nullptr;
    SpriteNode* medium = nullptr;
    SpriteNode* expensive = nullptr;
    QPointF previousCameraPoint;

    static constexpr qreal cameraRange = 250;
    static constexpr double flightSeconds = 1.5;

    SpriteNode* marker(OfficeType type) const;
    /// The office rented now, whose marker shows it (set before the map is
    /// shown).
    void setRentedOffice(std::optional<OfficeType> office) { m_rented = office; }
    /// The markers fade in and bob; calling it again restarts them from
    /// their places instead of piling moves on top.
    void animateMarkers();
    void panGestureAction(Qt::GestureState state, const QPointF& translation);
    /// Flies the camera to the building and zooms in; marker taps and pans
    /// are ignored until it lands.
    void focus(OfficeType type);
    bool isFlying() const;

    void didMove(SceneView* view) override;
    void touchesBegan(const QPointF& point) override;
    void update(double seconds) override;

Q_SIGNALS:
    /// A building marker was tapped.
    void didSelectOffice(OfficeType type);

private:
    void clampCamera();
    bool m_started = false;
    std::optional<OfficeType> m_rented;
    QPointF m_markerHomes[3];
};
