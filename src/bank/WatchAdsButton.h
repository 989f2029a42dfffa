#pragma once

#include "core/Card.h"
#include "platform/ui/Button.h"

#include <QColor>
#include <QList>

class Label;
class View;

/// The button with which the player earns a card by watching rewarded ads:
/// it says how many ads are still needed, on a gradient in the colours of
/// the card on show, with a title colour that reads on that card. The owner
/// does the counting and hands the count; a tap is clicked().
///
/// Children, by object name: "view_gradient" (the face) and "label".
class WatchAdsButton : public Button {
    Q_OBJECT
public:
    explicit WatchAdsButton(QWidget* parent = nullptr);

    /// Takes the card's gradient and title colour. The title asks to
    /// "upgrade" when one ad is left; the next setAdsAmount() says it plainly.
    void configureForCard(const Card& card);
    bool isCard() const { return m_isCard; }

    qint64 adsAmount() const { return m_adsAmount; }
    /// The ads still needed; the title follows at once.
    void setAdsAmount(qint64 amount);

    QString title() const;
    QColor titleColour() const;
    /// The face's gradient, first colour at the top.
    QList<QColor> colors() const { return m_colors; }

    /// "Watch Ad" for one ad, else "Watch <n> Ads" (negative counts too).
    static QString titleFor(qint64 adsAmount);

    static constexpr double highlightSeconds = 0.3;
    static constexpr qreal pressedAlpha = 0.8;
    static constexpr qreal cornerRadius = 12;

protected:
    void updateHighlight() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateTitle();

    bool m_isCard = false;
    QList<QColor> m_colors;
    qint64 m_adsAmount = 0;
    View* m_face;
    Label* m_label;
};
