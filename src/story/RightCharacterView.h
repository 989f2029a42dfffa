#pragma once

#include <QWidget>

class SceneView;
class ZavScene;

/// The mentor character beside the story panel: a transparent scene view
/// that slides in from the right edge of the screen and back out.
class RightCharacterView : public QWidget {
    Q_OBJECT
public:
    explicit RightCharacterView(QWidget* parent = nullptr);

    ZavScene* scene_outfit = nullptr;
    SceneView* view_character;

    /// Loads the mentor's scene when it has not been loaded, and shows it.
    void presentScene();
    /// The character stands at its place / is pushed out to the right.
    void showCharacter(double seconds = 0);
    void hideCharacter(double seconds = 0);
    bool isCharacterShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
