/*
 * Shows a key label with a value label 2 points below it, both on the left edge. The key is fixed
 * at construction, while configure() replaces the value; both constructors end in configure().
 * sizeHint() and setupLayout() use the same measure (key height, 2, value height), so the space
 * the view asks for matches where its labels go.
 */
#include "UIConfigStackView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"

#include <algorithm>

// Without an explicit font, the value is bold 18, the same as the key.
UIConfigStackView::UIConfigStackView(const QString& key, const QString& value, QWidget* parent)
    : UIConfigStackView(key, value, Fonts::bold(18), parent)
{
}

UIConfigStackView::UIConfigStackView(const QString& key, const QString& value, const QFont& valueFont,
                                     QWidget* parent)
    : QWidget(parent), m_key(key), m_value(value),
      m_keyLabel(new Label(QString(), Fonts::bold(18), Color::hex(0x949494), this)),
      m_valueLabel(new Label(QString(), valueFont, Qt::white, this))
{
    m_keyLabel->setObjectName(QStringLiteral("label_key"));
    m_valueLabel->setObjectName(QStringLiteral("label_value"));
    // The row takes no mouse input, so taps fall through to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setupLayout();
    configure(value);
}

void UIConfigStackView::configure(const QString& value)
{
    m_value = value;
    m_keyLabel->setText(m_key);
    m_valueLabel->setText(m_value);
    setupLayout();
}

QSize UIConfigStackView::sizeHint() const
{
    const QSize key = m_keyLabel->sizeHint();
    const QSize value = m_valueLabel->sizeHint();
    // E.g. a key 80×22 and a value 120×24 give a hint of 120×48.
    return {std::max(key.width(), value.width()), key.height() + 2 + value.height()};
}

void UIConfigStackView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    setupLayout();
}

void UIConfigStackView::setupLayout()
{
    // The value 2 below the key, both against the row's left edge.
    const QSize key = m_keyLabel->sizeHint();
    const QSize value = m_valueLabel->sizeHint();
    // Each label is at least as wide as its text, even when the row is narrower than the text.
    m_keyLabel->setGeometry(0, 0, std::max(width(), key.width()), key.height());
    m_valueLabel->setGeometry(0, key.height() + 2, std::max(width(), value.width()), value.height());
}
