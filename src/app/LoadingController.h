#pragma once

#include "platform/ui/Screen.h"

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

    /// 0 (empty) to 1 (full).
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

    static constexpr double fillSeconds = 3.0;

Q_SIGNALS:
    /// The screen appeared and its bar started filling: what it waits for
    /// (the remote configuration's first fetch) starts now.
    void didStartLoading();

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    void layoutProgressFill();

    ImageView* imageView_background;
    ImageView* imageView_logotype;
    View* view_progress;
    View* view_progressFill;
    Label* label_loading;

    qreal m_progress = 0;
    bool m_started = false;
};
