#include "Menu.h"

#include "platform/Log.h"
#include "platform/ui/scene/Action.h"
#include "platform/ui/scene/SpriteNode.h"

namespace {

// One pass across the street, then straight back to where the pass starts
// (off the picture), so the loop never shows the jump.
Action loopingDrive(const QPointF& exit, const QPointF& entry)
{
    return Action::repeatForever(
        Action::sequence({Action::moveTo(exit, Menu::passSeconds), Action::moveTo(entry, 0)}));
}

} // namespace

Menu::Menu(QObject* parent) : Scene(QSizeF(), parent) {}

void Menu::didMove(SceneView* view)
{
    Scene::didMove(view);
    // Shown again later (a new view), the street carries on rather than
    // restarting every vehicle from where it happens to be.
    if (m_trafficStarted)
        return;
    m_trafficStarted = true;
    bindNodes();
    startTraffic();
}

SpriteNode* Menu::vehicle(const char* name) const
{
    const QString key = QString::fromLatin1(name);
    auto* sprite = qobject_cast<SpriteNode*>(childNode(key));
    if (!sprite)
        qCWarning(lcScene).noquote() << QStringLiteral("the menu street has no vehicle \"%1\"; the rest drive on")
                                            .arg(key);
    return sprite;
}

void Menu::bindNodes()
{
    if (childNodes().isEmpty()) {
        qCWarning(lcScene) << "the menu street is empty; nothing drives on it";
        return;
    }
    car_station_01 = vehicle("car_station_01");
    car_parking_02 = vehicle("car_parking_02");
    car_road_03 = vehicle("car_road_03");
    movingCar = vehicle("movingCar");
    truck = vehicle("truck");
    bus = vehicle("bus");
}

void Menu::startTraffic()
{
    // A move starts from wherever the node is, so each first pass starts
    // where the file puts the vehicle; later ones from the jump point.
    if (car_station_01)
        car_station_01->run(Action::moveTo(stationCarParking, stationCarSeconds), driveKey);
    if (movingCar)
        movingCar->run(loopingDrive(movingCarExit, movingCarEntry), driveKey);
    if (bus)
        bus->run(loopingDrive({553, -56}, {-52, 296}), driveKey);
    if (truck)
        truck->run(loopingDrive({-84, -18}, {480, -346}), driveKey);
    if (car_road_03)
        car_road_03->run(loopingDrive({576, -355}, {-46, 10}), driveKey);
}
