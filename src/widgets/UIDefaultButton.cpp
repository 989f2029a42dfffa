#include "widgets/UIDefaultButton.h"

#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

UIDefaultButton::UIDefaultButton(QWidget* parent)
    : Button(parent), mainColour(Color::hex(0x2859EB)), backgroundColour(Color::hex(0x00238B)),
      highlightedColour(Color::hex(0x1F47BE)), view_background(new View(this)), view_main(new View(this)),
      label_title(new Label(Strings::localized(QStringLiteral("learnMore")).toUpper(), Fonts::bold(17), Qt::white,
                            view_main))
{
    view_background->setBackgroundColor(backgroundColour);
    view_background->setCornerRadius(8);
    view_main->setBackgroundColor(mainColour);
    view_main->setCornerRadius(8);
    label_title->setAlignment(Qt::AlignCenter);
    makeDecorative(view_background);
    makeDecorative(view_main);
    makeConstraints();
}

void UIDefaultButton::makeConstraints()
{
    view_background->lower();
    view_main->raise();
}

void UIDefaultButton::resizeEvent(QResizeEvent* event)
{
    Button::resizeEvent(event);
    view_background->setGeometry(rect());
    view_main->setGeometry(0, 0, width(), height() - m_faceBottomInset);
    label_title->setGeometry(view_main->rect());
}

void UIDefaultButton::setTitle(const QString& title)
{
    label_title->setText(title);
}

QString UIDefaultButton::title() const
{
    return label_title->text();
}

void UIDefaultButton::updateHighlight()
{
    const bool pressed = isHighlighted();
    m_faceBottomInset = pressed ? 0 : edge;
    const QColor from = view_main->backgroundColor();
    const QColor to = pressed ? highlightedColour : mainColour;
    const QRect faceFrom = view_main->geometry();
    const QRect faceTo(0, 0, width(), height() - m_faceBottomInset);
    Animator::shared().animate(
        this, QStringLiteral("highlight"), highlightSeconds,
        [this, from, to, faceFrom, faceTo](double t) {
            auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
            QColor c;
            c.setRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                      mix(from.alphaF(), to.alphaF()));
            view_main->setBackgroundColor(c);
            const int bottom = qRound(faceFrom.bottom() + (faceTo.bottom() - faceFrom.bottom()) * t);
            view_main->setGeometry(QRect(faceTo.topLeft(), QPoint(faceTo.right(), bottom)));
            label_title->setGeometry(view_main->rect());
        });
}
