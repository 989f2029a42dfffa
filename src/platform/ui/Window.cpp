#include "Window.h"

#include "Screen.h"

namespace {
QPointer<Window> g_window;
}

Window::Window(QWidget* parent) : QWidget(parent)
{
    g_window = this;
    resize(defaultSize);
    setWindowTitle(QStringLiteral("Brimvale"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

Window::~Window()
{
    if (g_window == this)
        g_window = nullptr;
}

Window* Window::shared()
{
    return g_window;
}

void Window::setRootScreen(Screen* screen)
{
    Screen* old = m_root;
    m_root = screen;
    if (old) {
        old->hide();
        old->deleteLater(); // takes what it presents with it
    }
    if (!screen)
        return;
    screen->setParent(this);
    screen->setGeometry(rect());
    screen->beginAppearance(true, false);
    screen->show();
    screen->lower();
    screen->endAppearance(true, false);
}

Screen* Window::topMostScreen() const
{
    return Screen::topMost(m_root);
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QObject* child : children()) {
        if (auto* screen = qobject_cast<Screen*>(child))
            screen->setGeometry(rect());
    }
}
