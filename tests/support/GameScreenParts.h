#pragma once

#include "UiTestSupport.h"

#include "game/Office.h"
#include "hiring/MemberView.h"
#include "platform/ui/scene/SceneView.h"

#include <QWidget>

/// The parts of the game screen a test reads, found as they are shown: the
/// office in the scene view, the member card by its object name and by
/// where it lies.
namespace GameScreenParts {

/// The office scene behind the story; null before the screen has laid out.
inline Office* office(const QObject* gameScreen)
{
    auto* view = UiTest::child<SceneView>(gameScreen, "view_scene");
    return view ? qobject_cast<Office*>(view->scene()) : nullptr;
}

/// Where a point of the office scene lies in `window`, for a tap there.
inline QPoint scenePointIn(const QWidget* window, const QObject* gameScreen, const QPointF& scenePoint)
{
    auto* view = UiTest::child<SceneView>(gameScreen, "view_scene");
    return view ? view->mapTo(window, view->convertFromScene(scenePoint).toPoint()) : QPoint();
}

/// The card about a tapped employee.
inline MemberView* memberCard(const QObject* gameScreen)
{
    return UiTest::child<MemberView>(gameScreen, "view_member");
}

/// The member card is up: all of it on the screen.
inline bool memberCardShown(const QWidget* gameScreen)
{
    const MemberView* card = memberCard(gameScreen);
    return card && gameScreen->rect().contains(card->geometry());
}

/// The member card is away: none of it on the screen.
inline bool memberCardAway(const QWidget* gameScreen)
{
    const MemberView* card = memberCard(gameScreen);
    return card && !gameScreen->rect().intersects(card->geometry());
}

} // namespace GameScreenParts
