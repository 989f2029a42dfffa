/*
 * Draws a key-like button from two stacked rounded views: a base that fills the widget and a face
 * 3 points shorter, so the base shows as an edge below it. The title is a child of the face and
 * always takes the face's rectangle. On a press or release, updateHighlight animates the face's
 * colour and bottom edge together under the key "highlight". The colour setters decide, from the
 * press state and that running animation, whether a new colour shows at once, restarts the fade or
 * waits for the next change.
 */
#include "widgets/UIDefaultButton.h"

#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"

UIDefaultButton::UIDefaultButton(QWidget* parent)
    : Button(parent), m_mainColour(Color::hex(0x2859EB)), m_backgroundColour(Color::hex(0x00238B)),
      m_highlightedColour(Color::hex(0x1F47BE)), m_background(new View(this)), m_face(new View(this)),
      m_title(new Label(Strings::localized(QStringLiteral("learnMore")).toUpper(), Fonts::bold(17), Qt::white,
                        m_face))
{
    m_background->setObjectName(QStringLiteral("view_background"));
    m_face->setObjectName(QStringLiteral("view_main"));
    m_title->setObjectName(QStringLiteral("label_title"));
    m_background->setBackgroundColor(m_backgroundColour);
    m_background->setCornerRadius(8);
    m_face->setBackgroundColor(m_mainColour);
    m_face->setCornerRadius(8);
    m_title->setAlignment(Qt::AlignCenter);
    makeDecorative(m_background);
    makeDecorative(m_face);
    makeConstraints();
}

void UIDefaultButton::makeConstraints()
{
    // The base goes under the face, so only its bottom edge strip shows while the face is inset.
    m_background->lower();
    m_face->raise();
}

void UIDefaultButton::setMainColour(const QColor& colour)
{
    m_mainColour = colour;
    // While pressed, the face is fading to or showing the highlighted colour, so the new main
    // colour is only stored for the release to read.
    if (isHighlighted())
        return; // the face takes it when let go
    if (Animator::shared().isRunning(this, QStringLiteral("highlight")))
        updateHighlight(); // a face on its way back heads for the new colour
    else
        m_face->setBackgroundColor(colour);
}

void UIDefaultButton::setBackgroundColour(const QColor& colour)
{
    m_backgroundColour = colour;
    m_background->setBackgroundColor(colour);
}

void UIDefaultButton::setHighlightedColour(const QColor& colour)
{
    m_highlightedColour = colour;
    // When not pressed, the stored colour is simply read by the next press's updateHighlight.
    if (isHighlighted())
        updateHighlight();
}

void UIDefaultButton::resizeEvent(QResizeEvent* event)
{
    Button::resizeEvent(event);
    m_background->setGeometry(rect());
    // The face height follows the current inset: 3 points short at rest, the full height when
    // pressed.
    m_face->setGeometry(0, 0, width(), height() - m_faceBottomInset);
    m_title->setGeometry(m_face->rect());
}

void UIDefaultButton::setTitle(const QString& title)
{
    m_title->setText(title);
}

QString UIDefaultButton::title() const
{
    return m_title->text();
}

void UIDefaultButton::updateHighlight()
{
    const bool pressed = isHighlighted();
    // Pressing removes the inset so the face covers the base edge; releasing brings the 3-point
    // inset back.
    m_faceBottomInset = pressed ? 0 : edge;
    const QColor from = m_face->backgroundColor();
    const QColor to = pressed ? m_highlightedColour : m_mainColour;
    const QRect faceFrom = m_face->geometry();
    const QRect faceTo(0, 0, width(), height() - m_faceBottomInset);
    Animator::shared().animate(
        this, QStringLiteral("highlight"), highlightSeconds, [this, from, to, faceFrom, faceTo](double t) {
            auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
            QColor c;
            c.setRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                      mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
            m_face->setBackgroundColor(c);
            // QRect bottoms are inclusive: at height 50 the resting face ends at 46 and the
            // pressed face at 49, so halfway (t = 0.5) gives 47.5, rounded to 48.
            const int bottom = qRound(faceFrom.bottom() + (faceTo.bottom() - faceFrom.bottom()) * t);
            m_face->setGeometry(QRect(faceTo.topLeft(), QPoint(faceTo.right(), bottom)));
            m_title->setGeometry(m_face->rect());
        });
}
