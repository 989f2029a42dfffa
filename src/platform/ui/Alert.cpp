#include "Alert.h"

#include "Button.h"
#include "Color.h"
#include "Fonts.h"
#include "Label.h"
#include "Screen.h"
#include "View.h"
#include "Window.h"
#include "platform/Strings.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace {

class AlertButton : public Button {
public:
    AlertButton(const AlertAction& action, QWidget* parent) : Button(parent), m_action(action)
    {
        setText(action.title);
    }
    const AlertAction& action() const { return m_action; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (isDown())
            p.fillRect(rect(), Color::hex(0x2E3252));
        QColor color = Color::hex(0x6E9BFF);
        QFont font = Fonts::semiBold(16);
        if (m_action.style == AlertAction::Style::Cancel) {
            color = Qt::white;
            font = Fonts::bold(16);
        } else if (m_action.style == AlertAction::Style::Destructive) {
            color = Color::hex(0xFF5A5F);
        }
        p.setPen(color);
        p.setFont(font);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    AlertAction m_action;
};

// A folder path may break after a separator, or every few characters when
// even its parts are long, so it wraps inside the card instead of running
// past its edge. The breaks are zero-width: the text reads as it was.
QString wrappable(const QString& text)
{
    constexpr int longRun = 20;
    const QChar mayBreak(0x200B);
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text[i].isSpace())
            continue;
        const QStringView run = QStringView(text).sliced(runStart, i - runStart);
        if (run.size() <= longRun || (!run.contains(u'/') && !run.contains(u'\\'))) {
            out += run;
        } else {
            int sinceBreak = 0;
            for (const QChar c : run) {
                out += c;
                if (c == u'/' || c == u'\\' || c == u'.' || c == u'-' || c == u'_' || ++sinceBreak >= longRun) {
                    out += mayBreak;
                    sinceBreak = 0;
                }
            }
        }
        if (i < text.size())
            out += text[i];
        runStart = i + 1;
    }
    return out;
}

// The alert itself: a dimmed backdrop and a card with the texts and buttons.
class AlertScreen : public Screen {
public:
    AlertScreen(const std::optional<QString>& title, const std::optional<QString>& message,
                const QList<AlertAction>& actions, Alert::Style style)
        : m_style(style)
    {
        setObjectName(QStringLiteral("alert"));
        modalPresentationStyle = PresentationStyle::OverFullScreen;
        modalTransitionStyle = TransitionStyle::CrossDissolve;
        m_card = new View(this);
        m_card->setBackgroundColor(Color::hex(0x1D1F3A));
        m_card->setCornerRadius(16);
        m_card->setBorder(1, Color::hex(0x424569));
        if (title) {
            m_title = new Label(*title, Fonts::bold(17), Qt::white, m_card);
            m_title->setNumberOfLines(0);
            m_title->setAlignment(Qt::AlignCenter);
            m_title->setObjectName(QStringLiteral("alert_title"));
        }
        if (message) {
            m_message = new Label(wrappable(*message), Fonts::medium(14), Color::hex(0xBABABA), m_card);
            m_message->setNumberOfLines(0);
            m_message->setAlignment(Qt::AlignCenter);
            m_message->setObjectName(QStringLiteral("alert_message"));
        }
        for (const AlertAction& action : actions) {
            auto* button = new AlertButton(action, m_card);
            button->setObjectName(QStringLiteral("alert_button"));
            // Esc on the window picks this one.
            button->setProperty("cancelAction", action.style == AlertAction::Style::Cancel);
            connect(button, &QAbstractButton::clicked, this, [this, button] { choose(button->action()); });
            m_buttons.append(button);
        }
        // Return reaches the window as Esc does, past any screen under the
        // alert that keeps the focus.
        if (Window* window = Window::shared())
            window->installEventFilter(this);
    }

    QList<AlertButton*> buttons() const { return m_buttons; }

    bool setMessage(const QString& message)
    {
        if (!m_message)
            return false;
        m_message->setText(wrappable(message));
        layoutSubviews(); // the card takes the height the new text needs
        return true;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 110));
    }

    // Return (or the keypad's Enter) presses the emphasised button. A held
    // key presses nothing, so it never runs on into the next alert.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !m_chosen && Window::shared() &&
            Window::shared()->topMostScreen() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                               (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            AlertButton* button = enter && !key->isAutoRepeat() ? defaultButton() : nullptr;
            if (button && button->isEnabled()) {
                button->click();
                return true;
            }
        }
        return Screen::eventFilter(watched, event);
    }

    void layoutSubviews() override
    {
        const int width = std::min(300, this->width() - 40);
        const int inner = width - 32;
        int y = 20;
        if (m_title) {
            const int h = m_title->heightFor(inner);
            m_title->setGeometry(16, y, inner, h);
            y += h + 6;
        }
        if (m_message) {
            const int h = m_message->heightFor(inner);
            m_message->setGeometry(16, y, inner, h);
            y += h + 6;
        }
        y += 12;
        const bool sideBySide = m_style == Alert::Style::Alert && m_buttons.size() == 2;
        const int buttonHeight = 46;
        if (sideBySide) {
            m_buttons[0]->setGeometry(0, y, width / 2, buttonHeight);
            m_buttons[1]->setGeometry(width / 2, y, width - width / 2, buttonHeight);
            y += buttonHeight;
        } else {
            for (AlertButton* b : m_buttons) {
                b->setGeometry(0, y, width, buttonHeight);
                y += buttonHeight;
            }
        }
        const int x = (this->width() - width) / 2;
        if (m_style == Alert::Style::ActionSheet)
            m_card->setGeometry(x, height() - y - 24, width, y);
        else
            m_card->setGeometry(x, (height() - y) / 2, width, y);
    }

private:
    // The button Return presses: the one drawn emphasised. On an alert with
    // a cancel button that is the cancel button (so Return, like Esc, never
    // takes a step the alert is there to confirm), else the one action of
    // the default style. With several candidates there is none, and Return
    // does nothing.
    AlertButton* defaultButton() const
    {
        const bool hasCancel = std::any_of(m_buttons.cbegin(), m_buttons.cend(), [](const AlertButton* b) {
            return b->action().style == AlertAction::Style::Cancel;
        });
        const AlertAction::Style emphasised = hasCancel ? AlertAction::Style::Cancel : AlertAction::Style::Default;
        AlertButton* found = nullptr;
        for (AlertButton* b : m_buttons) {
            if (b->action().style != emphasised)
                continue;
            if (found)
                return nullptr;
            found = b;
        }
        return found;
    }

    void choose(const AlertAction& action)
    {
        if (m_chosen)
            return;
        m_chosen = true;
        const std::function<void()> handler = action.handler;
        dismiss(true);
        if (handler)
            handler();
    }

    Alert::Style m_style;
    View* m_card;
    Label* m_title = nullptr;
    Label* m_message = nullptr;
    QList<AlertButton*> m_buttons;
    bool m_chosen = false;
};

} // namespace

Screen* Alert::show(const std::optional<QString>& title, const std::optional<QString>& message,
                    const std::optional<QList<AlertAction>>& actions, Style style)
{
    Window* window = Window::shared();
    Screen* top = window ? window->topMostScreen() : nullptr;
    if (!top)
        return nullptr;
    QList<AlertAction> list = actions.value_or(QList<AlertAction>());
    if (!actions)
        list.append({Strings::localized(QStringLiteral("Ok"), QStringLiteral("Ok")), AlertAction::Style::Default, {}});
    auto* screen = new AlertScreen(title, message, list, style);
    top->present(screen, true);
    return screen;
}

bool Alert::setMessage(Screen* alert, const QString& message)
{
    auto* screen = dynamic_cast<AlertScreen*>(alert);
    return screen && screen->setMessage(message);
}
