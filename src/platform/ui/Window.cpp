#include "Window.h"

#include "Screen.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace {

QPointer<Window> g_window;

// The control a screen's player taps to go back, by the names screens give
// them; the first one shown and enabled counts.
QAbstractButton* backControl(Screen* screen)
{
    const auto usable = [screen](QAbstractButton* b) { return b->isEnabled() && b->isVisibleTo(screen); };
    for (const char* name : {"button_back", "button_home"}) {
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>(QString::fromLatin1(name))) {
            if (usable(b))
                return b;
        }
    }
    // An alert: its cancel button, or its only one.
    const QList<QAbstractButton*> choices = screen->findChildren<QAbstractButton*>(QStringLiteral("alert_button"));
    for (QAbstractButton* b : choices) {
        if (b->property("cancelAction").toBool() && usable(b))
            return b;
    }
    if (choices.size() == 1 && usable(choices.first()))
        return choices.first();
    return nullptr;
}

} // namespace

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

bool Window::goBack()
{
    Screen* top = topMostScreen();
    if (!top)
        return false;
    // A screen with an Esc of its own decides. The key goes to it alone
    // (not on up to this window again); one that does not take it ignores it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    static_cast<QObject*>(top)->event(&escape);
    if (escape.isAccepted())
        return true;
    QAbstractButton* control = backControl(top);
    if (!control)
        return false;
    control->click();
    return true;
}

void Window::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && goBack()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
