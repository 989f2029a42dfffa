#pragma once

#include <QWidget>

class SceneView;
class ZavScene;

/// The mentor character beside the story panel: a transparent scene view
/// that slides in from the right edge of the screen and back out.
///
/// Children, by object name: "view_character" (the scene view) and, once
/// loaded, the mentor's scene "scene_outfit".
class RightCharacterView : public QWidget {
    Q_OBJECT
public:
    explicit RightCharacterView(QWidget* parent = nullptr);

    /// Loads the mentor's scene when it has not been loaded, and shows it.
    void presentScene();
    /// The character stands at its place / is pushed out to the right.
    void showCharacter(double seconds = 0);
    void hideCharacter(double seconds = 0);
    bool isCharacterShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ZavScene* m_scene = nullptr;
    SceneView* m_character;
};
