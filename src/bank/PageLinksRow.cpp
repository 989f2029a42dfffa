/*
 * Lays out the bank footer: two link buttons with a thin separator between them, in a row without
 * margins. A tap goes through open(), where BankRules::pageLink judges the address and the opener
 * tries to open the resulting URL. Whenever no page opens, the row emits pageUnavailable and shows
 * an alert. Tests can swap both the addresses and the opener.
 */
#include "bank/PageLinksRow.h"

#include "core/BankRules.h"
#include "platform/Log.h"
#include "platform/Strings.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QDesktopServices>
#include <QHBoxLayout>

namespace {

/// A title alone, in the footer's type.
Button* linkButton(const char* name, const QString& title, QWidget* parent)
{
    auto* button = new Button(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(title);
    auto* label = new Label(title, Fonts::bold(16), Qt::white, button);
    label->setAlignment(Qt::AlignCenter);
    Button::makeDecorative(label);
    // The button is fixed at the label's preferred size, so the layout gives it exactly the size
    // of its title.
    const QSize size = label->sizeHint();
    button->setFixedSize(size);
    label->setGeometry(QRect(QPoint(), size));
    return button;
}

} // namespace

PageLinksRow::PageLinksRow(QWidget* parent)
    : QWidget(parent), m_terms(BankRules::termsOfUseAddress()), m_privacy(BankRules::privacyPolicyAddress()),
      m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(20);
    Button* terms = linkButton("button_terms", Strings::localized(QStringLiteral("termsOfUse")), this);
    auto* separator = new View(this);
    separator->setObjectName(QStringLiteral("view_separator"));
    separator->setBackgroundColor(Color::hex(0x5F5F5F));
    separator->setFixedSize(1, 18);
    Button* privacy = linkButton("button_privacy", Strings::localized(QStringLiteral("privacyPolicy")), this);
    m_layout->addWidget(terms, 0, Qt::AlignVCenter);
    m_layout->addWidget(separator, 0, Qt::AlignVCenter);
    m_layout->addWidget(privacy, 0, Qt::AlignVCenter);
    // The lambdas read the members at tap time, so addresses set after construction are the ones
    // opened.
    connect(terms, &Button::clicked, this, [this] { open(m_terms); });
    connect(privacy, &Button::clicked, this, [this] { open(m_privacy); });
}

void PageLinksRow::setAddresses(const QString& termsOfUse, const QString& privacyPolicy)
{
    m_terms = termsOfUse;
    m_privacy = privacyPolicy;
}

void PageLinksRow::setOpener(Opener opener)
{
    // An empty opener is ignored, so m_opener always holds something callable.
    if (opener)
        m_opener = std::move(opener);
}

QSize PageLinksRow::sizeHint() const
{
    return m_layout->sizeHint();
}

void PageLinksRow::open(const QString& address)
{
    const BankRules::PageLink link = BankRules::pageLink(address);
    // Only an address judged openable that the opener accepts ends quietly; an opener returning
    // false falls through to the alert.
    if (link.outcome == BankRules::PageLink::Outcome::Open && m_opener(link.url))
        return;
    // Only a refused address is logged; any other outcome that opens nothing gets the alert alone.
    if (link.outcome == BankRules::PageLink::Outcome::Refused)
        qCWarning(lcApp) << "bank page address refused: only https addresses are opened";
    Q_EMIT pageUnavailable();
    Alert::show(std::nullopt, Strings::localized(QStringLiteral("link_notSet")));
}
