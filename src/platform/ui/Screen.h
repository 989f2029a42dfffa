#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class NavigationController;
class ScreenTransition;

/// One screen of the game, with the lifecycle a phone screen has.
///
/// Containers (the window, a navigation stack, a presenting screen) call the
/// hooks: `viewDidLoad` once before the screen first appears, then
/// `viewWillAppear`/`viewDidAppear` and `viewWillDisappear`/
/// `viewDidDisappear` around every transition. `layoutSubviews` runs on every
/// resize, between `viewWillLayoutSubviews` and `viewDidLayoutSubviews`.
///
/// A screen can present another over everything (`present`), which it then
/// owns until `dismiss`. Taps that nothing on a screen takes stop at it.
class Screen : public QWidget {
    Q_OBJECT
public:
    enum class PresentationStyle {
        FullScreen,         // the presenter disappears (its hooks run)
        OverFullScreen,     // drawn over the presenter, which stays
        OverCurrentContext, // the same here: drawn over the presenter
        Custom,             // drawn over the presenter, animated by transition()
    };
    enum class TransitionStyle { CoverVertical, CrossDissolve };

    explicit Screen(QWidget* parent = nullptr);
    ~Screen() override;

    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    /// The navigation stack this screen is on, or nullptr.
    NavigationController* navigationController() const;

    PresentationStyle modalPresentationStyle = PresentationStyle::FullScreen;
    TransitionStyle modalTransitionStyle = TransitionStyle::CoverVertical;

    /// The animation of this screen's presentation and dismissal when it is
    /// presented in the custom style (without one it cross-dissolves).
    void setTransition(std::shared_ptr<ScreenTransition> transition) { m_transition = std::move(transition); }
    std::shared_ptr<ScreenTransition> transition() const { return m_transition; }

    /// Shows `screen` over everything; this screen owns it until it is
    /// dismissed. Presenting while already presenting presents on top of the
    /// presented screen.
    void present(Screen* screen, bool animated, std::function<void()> completion = {});
    /// Dismisses the screen this one presents; on a presented screen (or one
    /// inside a presented navigation stack), dismisses that one.
    void dismiss(bool animated, std::function<void()> completion = {});

    Screen* presentedScreen() const { return m_presented; }
    Screen* presentingScreen() const { return m_presenting; }

    /// The area not covered by system bars; the whole screen on a desktop.
    QRect safeArea() const { return rect(); }
    /// The size of the game window (the phone's "main screen").
    static QSize mainScreenSize();

    /// The screen on top of everything that `from` shows: through
    /// navigation stacks to their top screen, then through presentations.
    static Screen* topMost(Screen* from);

    /// True once another screen covers the whole of this one (after
    /// viewDidDisappear) until it starts to come back (viewWillAppear).
    /// Whatever animates inside a covered screen can rest meanwhile.
    bool isCovered() const { return m_covered; }
    /// True when `widget` lies inside a covered screen.
    static bool isInsideCoveredScreen(const QWidget* widget);
    /// The event every widget inside a screen receives when the screen is
    /// covered or uncovered.
    static QEvent::Type coverChangeEvent();

    // Called by containers.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool appearing, bool animated);

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void layoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    /// Containers forward appearance to the screen they show.
    virtual Screen* appearanceTarget() { return this; }

private:
    friend class NavigationController;
    void removePresentedWithoutAnimation();
    void setCovered(bool covered);

    bool m_loaded = false;
    bool m_covered = false;
    QPointer<Screen> m_presented;
    QPointer<Screen> m_presenting;
    QPointer<NavigationController> m_navigation;
    std::shared_ptr<ScreenTransition> m_transition;
};
