#pragma once

#include "platform/ui/scene/Scene.h"

#include <QPointF>

class SpriteNode;

/// The street behind the main menu (scene file "Menu"): one car pulls out of
/// the station and parks for good, one stays parked, and a car, a bus, a
/// truck and another car drive across for ever, each leaving the picture and
/// coming back in where the file puts it (the car: where its lane begins).
class Menu : public Scene {
    Q_OBJECT
public:
    explicit Menu(QObject* parent = nullptr);

    /// The vehicles, bound when the scene is first shown; absent when the
    /// file has no sprite of that name.
    SpriteNode* car_station_01 = nullptr;
    SpriteNode* car_parking_02 = nullptr;
    SpriteNode* car_road_03 = nullptr;
    SpriteNode* movingCar = nullptr;
    SpriteNode* truck = nullptr;
    SpriteNode* bus = nullptr;

    void didMove(SceneView* view) override;

    /// Where the station car ends up, and how long it takes.
    static constexpr QPointF stationCarParking{-9, 546};
    static constexpr double stationCarSeconds = 3.0;
    /// The moving car's lane across the main road: the far one, on the
    /// right-hand side of its way. The near lane runs along the parking bays,
    /// and a car there would drive through the one parked in them.
    static constexpr QPointF movingCarEntry{605, 820};
    static constexpr QPointF movingCarExit{-86, 398};
    /// How long one drive across the street takes.
    static constexpr double passSeconds = 6.0;
    /// The key the vehicles' driving runs under.
    static inline const QString driveKey = QStringLiteral("drive");

private:
    void bindNodes();
    void startTraffic();
    SpriteNode* vehicle(const char* name) const;

    bool m_trafficStarted = false;
};
