#pragma once

#include "TestSupport.h"

#include <memory>

class Screen;
class Window;

/// A window with one blank screen, for the tests of widgets.
///
/// Made once per suite (in initTestCase), over a temporary data folder, with
/// an English locale, the bundled fonts and the manual animation clock. Per
/// test function, `open()` shows a fresh window and `close()` takes it down
/// with whatever it animated.
class WidgetStage {
public:
    WidgetStage();
    ~WidgetStage();
    WidgetStage(const WidgetStage&) = delete;
    WidgetStage& operator=(const WidgetStage&) = delete;

    /// A fresh window (call in init()).
    void open();
    /// Takes it down (call in cleanup()).
    void close();

    Window* window() const { return m_window.get(); }
    /// The blank screen a test puts its widgets on.
    Screen* screen() const { return m_screen; }

private:
    TempDataDir m_data;
    std::unique_ptr<Window> m_window;
    Screen* m_screen = nullptr;
};
