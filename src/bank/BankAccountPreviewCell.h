#pragma once

#include "core/Card.h"
#include "platform/ui/View.h"

class ImageView;
class Label;
class UIBankCardView;

/// One account in the bank's carousel: the account's card drawn, the
/// tier's name, the bank's line, the credit limit and a learn-more strip in
/// the card's colours. The strip is no button of its own: a tap on it, as
/// anywhere on the preview, opens the account.
///
/// Children, by object name: "view_card", "label_title",
/// "label_description", "label_credit_title", "label_credit",
/// "button_learn" (with "imageView_icon" and "label_learn").
class BankAccountPreviewCell : public View {
    Q_OBJECT
public:
    explicit BankAccountPreviewCell(QWidget* parent = nullptr);

    void configure(const Card& card);
    Card card() const { return m_card; }
    /// The drawn card, which the card transition flies from.
    QWidget* cardView() const;

    static constexpr int cardInset = 30;
    static constexpr int learnHeight = 44;

protected:
    void layoutSubviews() override;

private:
    void setupViews();

    Card m_card = Cards::Classic::blue;
    UIBankCardView* m_cardView;
    Label* m_title;
    Label* m_description;
    Label* m_creditTitle;
    Label* m_credit;
    View* m_learn;
    ImageView* m_learnIcon;
    Label* m_learnLabel;
};
