/*
 * City map scene. On the first didMove it looks up the city and marker nodes, records the markers'
 * home positions, marks the rented office and installs a camera with a pan handler. A marker tap
 * emits didSelectOffice and disables panning. focus() flies the camera under the "flight" key, and
 * taps and pans are ignored while that action runs. Every frame, update() pulls the camera back to
 * within cameraRange of the city.
 */
#include "City.h"

#include "platform/Log.h"
#include "platform/ui/scene/Action.h"
#include "platform/ui/scene/CameraNode.h"
#include "platform/ui/scene/SceneView.h"
#include "platform/ui/scene/SpriteNode.h"

#include <cmath>

namespace {
// The action key whose presence on the camera is exactly what isFlying() tests.
const QString flightKey = QStringLiteral("flight");
} // namespace

City::City(QObject* parent) : Scene(QSizeF(), parent) {}

// Maps garage to cheap, small to medium and large to expensive. It gives nullptr when the scene
// file lacks that node.
SpriteNode* City::marker(OfficeType type) const
{
    switch (type.value()) {
    case OfficeType::garage:
        return cheap;
    case OfficeType::small:
        return medium;
    case OfficeType::large:
        return expensive;
    }
    return nullptr;
}

void City::didMove(SceneView* view)
{
    Scene::didMove(view);
    // Later didMove calls return here, so no second camera or pan handler is added.
    if (m_started)
        return;
    m_started = true;
    city = qobject_cast<SpriteNode*>(childNode(QStringLiteral("city")));
    cheap = qobject_cast<SpriteNode*>(childNode(QStringLiteral("cheap")));
    medium = qobject_cast<SpriteNode*>(childNode(QStringLiteral("medium")));
    expensive = qobject_cast<SpriteNode*>(childNode(QStringLiteral("expensive")));
    // The home positions let animateMarkers() reset each marker before restarting its bob. They
    // are indexed by the OfficeType value, one slot per type.
    for (OfficeType type : OfficeType::all()) {
        if (SpriteNode* m = marker(type))
            m_markerHomes[type.value()] = m->position();
    }
    // The rented marker swaps to the purchased icon through an action keyed "rented". The office
    // must be set before the scene moves to a view.
    if (m_rented && marker(*m_rented))
        marker(*m_rented)->run(Action::setTexture(QStringLiteral("images_icon_building_purchased")),
                               QStringLiteral("rented"));
    cam = new CameraNode;
    setCamera(cam);
    addChild(cam);
    if (view)
        view->addPanHandler([this](Qt::GestureState state, QPointF translation) { panGestureAction(state, translation); });
}

void City::animateMarkers()
{
    const Action bob = Action::moveBy(0, 50, 2.0);
    for (OfficeType type : OfficeType::all()) {
        SpriteNode* m = marker(type);
        if (!m)
            continue;
        m->removeAction(QStringLiteral("bob"));
        m->setPosition(m_markerHomes[type.value()]);
        m->run(Action::sequence({Action::fadeIn(1.0), Action::repeatForever(Action::sequence({bob, bob.reversed()}))}),
               QStringLiteral("bob"));
    }
}

bool City::isFlying() const
{
    return cam && cam->hasAction(flightKey);
}

void City::panGestureAction(Qt::GestureState state, const QPointF& translation)
{
    if (isDisabled || !cam || isFlying())
        return;
    // Only the start of a gesture records the base point. Later updates are all relative to it.
    if (state == Qt::GestureStarted)
        previousCameraPoint = cam->position();
    // The camera moves against the finger. Example: the camera starts at 100 and the finger moves
    // 40 right, so x is 60 and the map follows the finger.
    const qreal x = previousCameraPoint.x() - translation.x();
    qCDebug(lcGame) << "new" << x;
    // A zero-length move under the "pan" key replaces the previous pan step.
    cam->run(Action::moveToX(x, 0), QStringLiteral("pan"));
}

void City::touchesBegan(const QPointF& point)
{
    // The flight owns the camera until it lands: a tap would turn it
    // towards another building half-way.
    if (isFlying())
        return;
    // Every marker under the point is handled. Each one disables panning, emits the signal and
    // pans the camera to itself.
    for (SceneNode* node : nodesAt(point)) {
        const auto type = OfficeType::fromMarkerName(node->name());
        if (!type)
            continue;
        isDisabled = true;
        emit didSelectOffice(*type);
        // Pans half a second towards the marker's x, keeping the camera's y.
        if (cam)
            cam->run(Action::moveToX(node->position().x(), 0.5), QStringLiteral("pan"));
    }
}

void City::focus(OfficeType type)
{
    SpriteNode* m = marker(type);
    if (!cam || !m)
        return;
    // Drops any pan in progress so it cannot fight the flight over the position.
    cam->removeAction(QStringLiteral("pan"));
    cam->run(
        Action::group({Action::moveTo(m->position(), flightSeconds), Action::scaleTo(0.5, flightSeconds)}),
        flightKey);
}

void City::update(double seconds)
{
    Scene::update(seconds);
    clampCamera();
}

void City::clampCamera()
{
    if (!cam || !city)
        return;
    // Scales the offset back onto the 250-point circle. Example: an offset of (300, 400) has
    // length 500, so it becomes (150, 200).
    const QPointF offset = cam->position() - city->position();
    const qreal distance = std::hypot(offset.x(), offset.y());
    if (distance > cameraRange)
        cam->setPosition(city->position() + offset * (cameraRange / distance));
}
