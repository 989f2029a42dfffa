/*
 * Shows a money or subscribers amount as a badge, in one of two looks fixed at construction. The
 * constructor picks the child widgets for the look: a pill background and a shrinking label for
 * the game look, a plain label for the navigation bar. setupViews then styles them and adds the
 * top-up mark for money only. Each setValue goes through showValue, which writes the text with
 * Amounts and lays the children out again. In the navigation-bar look the badge's width follows
 * its text, so showValue announces a new width through sizeHintChanged.
 */
#include "widgets/DataView.h"

#include "core/Amounts.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/ShrinkingLabel.h"

#include <algorithm>

DataView::DataView(DataType type, Style style, QWidget* parent)
    : View(parent), m_type(type), m_style(style),
      m_background(style == Style::Game ? new View(this) : nullptr), m_icon(new ImageView(this)),
      // The game look is as wide as its host makes it: an amount longer than
      // the room shrinks rather than run under the add mark.
      m_label(style == Style::Game ? new ShrinkingLabel(QString(), QFont(), Qt::white, this) : new Label(this))
{
    setupViews();
    // Fills the label from the starting value of 0, so the badge never shows empty text.
    showValue();
}

void DataView::setupViews()
{
    // The type decides two things: which icon image is used and whether a top-up mark is created
    // at all.
    const bool money = m_type == DataType::money;
    m_icon->setObjectName(QStringLiteral("imageView_icon"));
    m_label->setObjectName(QStringLiteral("label"));
    if (m_style == Style::Game) {
        m_background->setObjectName(QStringLiteral("view_background"));
        m_background->setBackgroundColor(Color::hex(0x11131D));
        m_background->setCornerRadius(15);
        m_icon->setImage(money ? QStringLiteral("images_icon_money")
                               : QStringLiteral("images_icon_subscribers"));
        m_label->setFont(Fonts::extraBold(20));
        m_label->setTextColor(Color::hex(0xB8E986));
        if (money)
            m_topUp =
                new ImageView(QStringLiteral("images_icon_addUp"), Images::ContentMode::AspectFit, this);
    } else {
        setBackgroundColor(Color::hex(0x1D1F3A, 0.25));
        setCornerRadius(20);
        setMaskedCorners(TopLeft | TopRight | BottomRight);
        m_icon->setImage(money ? QStringLiteral("images_icon_money_new")
                               : QStringLiteral("images_icon_subscribers"));
        m_label->setFont(Fonts::bold(18));
        m_label->setTextColor(Qt::white);
        if (money) {
            m_topUp = new ImageView(QStringLiteral("images_button_topUp_blue"),
                                    Images::ContentMode::AspectFit, this);
            m_topUp->setTint(QColor(Qt::white));
        }
    }
    // m_topUp stays null for a subscribers badge, so it is only named when it exists.
    if (m_topUp)
        m_topUp->setObjectName(QStringLiteral("imageView_topUp"));
}

void DataView::setValue(qint64 value)
{
    m_value = value;
    showValue();
}

QString DataView::text() const
{
    return m_label->text();
}

void DataView::showValue()
{
    // Taken before the text changes, so updateGeometry and the signal run only when the hint
    // really moves, not on every new amount.
    const QSize before = sizeHint();
    m_label->setText(m_type == DataType::money ? Amounts::moneyBadgeText(m_value)
                                               : Amounts::subscribersBadgeText(m_value));
    layoutSubviews();
    if (sizeHint() != before) {
        updateGeometry();
        Q_EMIT sizeHintChanged();
    }
}

QSize DataView::sizeHint() const
{
    if (m_style == Style::Game)
        return View::sizeHint(); // as wide as its host makes it
    const int text = m_label->sizeHint().width();
    if (m_topUp)
        return QSize(10 + 26 + 8 + text + 6 + 14 + 14, 40);
    return QSize(10 + 26 + 8 + text + 16, 40);
}

void DataView::layoutSubviews()
{
    const int midY = height() / 2;
    const QSize text = m_label->sizeHint();
    if (m_style == Style::Game) {
        // The icon stands out above and below the 30-point pill.
        m_background->setGeometry(0, midY - 15, width(), 30);
        // The icon is 42 tall against the 30-point pill, so it overhangs the pill by 6 at the top
        // and 6 at the bottom.
        m_icon->setGeometry(0, midY - 21, 35, 42);
        if (m_topUp)
            m_topUp->setGeometry(width() - 7 - 16, midY - 8, 16, 16);
        // The label runs from 41 (icon 35 plus gap 6) to 4 points before the mark, or to 12 from
        // the edge when there is no mark. For a width of 120 with the mark, the mark sits at x 97,
        // so end is 93 and room is 52.
        const int end = m_topUp ? m_topUp->x() - 4 : width() - 12;
        const int room = std::max(0, end - (35 + 6));
        // The width is capped at the room rather than the text's full width, so the shrinking
        // label scales the amount down instead of overlapping the mark.
        m_label->setGeometry(35 + 6, midY - text.height() / 2, std::min(text.width(), room), text.height());
        return;
    }
    m_icon->setGeometry(10, midY - 13, 26, 26);
    m_label->setGeometry(10 + 26 + 8, midY - text.height() / 2, text.width(), text.height());
    if (m_topUp)
        m_topUp->setGeometry(m_label->geometry().right() + 1 + 6, midY - 7, 14, 14);
}
