#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class Button;
class QHBoxLayout;

/// The bank's footer: "Terms of use" | "Privacy policy". Each opens its page
/// when its address (a setting) is an https address; with no address, or
/// one that is not https, a tap says the page is not available and opens
/// nothing.
///
/// Children, by object name: "button_terms", "view_separator",
/// "button_privacy".
class PageLinksRow : public QWidget {
    Q_OBJECT
public:
    explicit PageLinksRow(QWidget* parent = nullptr);

    /// The two addresses; by default those of the settings.
    void setAddresses(const QString& termsOfUse, const QString& privacyPolicy);
    /// What opens a page (the desktop's browser by default); true when it
    /// was taken.
    using Opener = std::function<bool(const QUrl& url)>;
    void setOpener(Opener opener);

    QSize sizeHint() const override;

Q_SIGNALS:
    /// A page could not be opened: no address, or not an https one.
    void pageUnavailable();

private:
    void open(const QString& address);

    QString m_terms;
    QString m_privacy;
    Opener m_opener;
    QHBoxLayout* m_layout;
};
