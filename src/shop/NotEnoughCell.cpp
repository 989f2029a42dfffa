/*
 * Lays out a centred title over a wrapped subtitle with fixed margins. heightForWidth and
 * resizeEvent place the same pieces with the same constants, so the height reported is the space
 * resizeEvent fills.
 */
#include "NotEnoughCell.h"

#include "platform/Strings.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace {

constexpr int top = 24;
constexpr int side = 16;
constexpr int gap = 12;

QColor dimmedWhite()
{
    QColor c(Qt::white);
    // White at 80 percent opacity, dimmer than the title.
    c.setAlphaF(0.8f);
    return c;
}

} // namespace

NotEnoughCell::NotEnoughCell(QWidget* parent)
    : QWidget(parent), m_title(new Label(Strings::localized(QStringLiteral("label_notEnough_title")),
                                         Fonts::extraBold(24), Qt::white, this)),
      m_subtitle(new Label(Strings::localized(QStringLiteral("label_notEnough_subtitle")),
                           Fonts::semiBold(16), dimmedWhite(), this))
{
    setupLayout();
}

void NotEnoughCell::setupLayout()
{
    m_title->setObjectName(QStringLiteral("label_title"));
    m_subtitle->setObjectName(QStringLiteral("label_subtitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setNumberOfLines(0);
}

int NotEnoughCell::heightForWidth(int width) const
{
    // Text width is the width less 16 on each side, never negative: at 320 wide both labels get
    // 288. Nothing pads below the subtitle.
    const int text = std::max(0, width - 2 * side);
    return top + m_title->sizeHint().height() + gap + m_subtitle->heightFor(text);
}

void NotEnoughCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int text = std::max(0, width() - 2 * side);
    const int title = m_title->sizeHint().height();
    m_title->setGeometry(side, top, text, title);
    m_subtitle->setGeometry(side, top + title + gap, text, m_subtitle->heightFor(text));
}
