/*
 * Builds the hiring screen's top bar: a back image button and a white centred title. A click on
 * the button is forwarded as didTapBack. The two children are placed by hand on each resize.
 */
#include "NavigationView.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Views.h"

NavigationView::NavigationView(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(title), m_back(new ImageButton(QStringLiteral("images_button_back"), this)),
      m_titleLabel(new Label(title, Fonts::bold(18), Qt::white, this))
{
    setObjectName(QStringLiteral("view_navigation"));
    setupViews();
}

void NavigationView::setupViews()
{
    m_back->setObjectName(QStringLiteral("button_back"));
    m_titleLabel->setObjectName(QStringLiteral("label_title"));
    // Connected signal to signal, so the bar re-emits the click without any handling of its own.
    connect(m_back, &QAbstractButton::clicked, this, &NavigationView::didTapBack);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // The bar itself is see-through for taps; only the button keeps its own.
    ui::passTouchesThrough(this);
}

void NavigationView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_back->setGeometry(17, 50, 24, 24);
    const QSize text = m_titleLabel->sizeHint();
    // Centres the title vertically on the back button's 24-point line starting at 50. For example,
    // a 22-high title gets y = 50 + 1 = 51.
    m_titleLabel->setGeometry((width() - text.width()) / 2, 50 + (24 - text.height()) / 2, text.width(),
                              text.height());
}
