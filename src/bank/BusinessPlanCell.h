#pragma once

#include "core/Card.h"

#include <QWidget>

class Label;
class UIBankCardView;
class UIDefaultButton;
class View;

/// One business plan, one page: the plan's card overhanging a panel with
/// the card's name, the bank of its tier, its credit limit and a "Learn
/// more" button in the tier's colours.
///
/// Children, by object name: "view_background", "view_card", "label_name",
/// "label_bank", "label_limit", "button_learn".
class BusinessPlanCell : public QWidget {
    Q_OBJECT
public:
    explicit BusinessPlanCell(QWidget* parent = nullptr);

    void configure(const Card& plan);
    Card plan() const { return m_plan; }
    /// The card view, which the transition to the details carries.
    UIBankCardView* cardView() const { return m_card; }

    /// The button's colours for a tier: main, base and pressed.
    struct ButtonColours {
        QColor main;
        QColor background;
        QColor highlighted;
    };
    static ButtonColours buttonColours(Cards::Tier tier);

Q_SIGNALS:
    void didTapPlan();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Card m_plan = Cards::Classic::blue;
    View* m_panel;
    UIBankCardView* m_card;
    Label* m_name;
    Label* m_bank;
    Label* m_limitCaption;
    Label* m_limit;
    UIDefaultButton* m_learn;
};
