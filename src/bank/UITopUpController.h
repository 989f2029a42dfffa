#pragma once

#include "platform/ui/Screen.h"

#include <functional>

class ImageView;
class TableView;
class UINavBar;

/// The one screen for a step the player cannot afford, and the screen behind
/// the money badges. Opened for a step that cannot be afforded it says so;
/// it never moves the story, never changes a balance and reports nothing
/// back: after returning, the player repeats the step.
class UITopUpController : public Screen {
    Q_OBJECT
public:
    explicit UITopUpController(QWidget* parent = nullptr);

    /// Nothing calls it; presenters set it to refresh their own displays.
    std::function<void(qint64, qint64)> onDidToppedUp;
    /// Set by a screen whose step the player cannot afford.
    bool isInsufficientFunds = false;

    /// Makes a top-up screen and pushes it on `from`'s navigation stack (a
    /// screen on no stack shows nothing). Every screen that opens one does it
    /// through here.
    static void pushOn(Screen* from, bool insufficientFunds, std::function<void(qint64, qint64)> onDidToppedUp = {});

    ImageView* imageView_background;
    UINavBar* view_navBar;
    TableView* collectionView;

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;

private:
    void setupLayout();
    QWidget* makeRow();
};
