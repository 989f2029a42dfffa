#pragma once

#include "platform/ui/Screen.h"

#include <functional>

class ImageView;
class Label;
class View;

/// The first screen: the game's logotype over the loading picture and a
/// progress bar that fills while the remote configuration is fetched. It
/// stays until the fetch cycle routes the app on, full bar or not.
class LoadingController : public Screen {
    Q_OBJECT
public:
    explicit LoadingController(QWidget* parent = nullptr);

    ImageView* imageView_background;
    ImageView* imageView_logotype;
    View* view_progress;
    View* view_progressFill;
    Label* label_loading;

    /// 0 (empty) to 1 (full).
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

    /// What the screen starts when it appears: the first use of the remote
    /// configuration, which fetches and then routes to the main menu.
    /// Tests that only look at the screen replace it.
    std::function<void()> startRemoteConfiguration;

    static constexpr double fillSeconds = 3.0;

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    void layoutProgressFill();

    qreal m_progress = 0;
    bool m_started = false;
};
