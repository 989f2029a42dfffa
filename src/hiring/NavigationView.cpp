#include "NavigationView.h"

#include "platform/ui/Fonts.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/Label.h"
#include "platform/ui/Views.h"

NavigationView::NavigationView(const QString& barTitle, QWidget* parent)
    : QWidget(parent), title(barTitle),
      button_back(new ImageButton(QStringLiteral("images_button_back"), this)),
      label_title(new Label(barTitle, Fonts::bold(18), Qt::white, this))
{
    setObjectName(QStringLiteral("view_navigation"));
    setupViews();
}

void NavigationView::setupViews()
{
    button_back->setObjectName(QStringLiteral("button_back"));
    connect(button_back, &QAbstractButton::clicked, this, [this] { button_back_tapped(); });
    label_title->setAlignment(Qt::AlignCenter);
    // The bar itself is see-through for taps; only the button keeps its own.
    ui::passTouchesThrough(this);
}

void NavigationView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    button_back->setGeometry(17, 50, 24, 24);
    const QSize text = label_title->sizeHint();
    label_title->setGeometry((width() - text.width()) / 2, 50 + (24 - text.height()) / 2, text.width(),
                             text.height());
}

void NavigationView::button_back_tapped()
{
    if (onDidTappedBack)
        onDidTappedBack();
}
