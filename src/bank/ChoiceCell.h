#pragma once

#include "core/Card.h"

#include <QWidget>

class ImageView;
class View;

/// An item of the card customisation's choice list: a card's small
/// picture in a round frame whose ring lights up (fading in 0.3 s) when it
/// is the card on show.
///
/// Children, by object name: "view_selection" and, inside it,
/// "imageView_icon".
class ChoiceCell : public QWidget {
    Q_OBJECT
public:
    explicit ChoiceCell(QWidget* parent = nullptr);

    void configure(const Card& card, bool isSelected);

    static constexpr int frameSize = 52;
    static constexpr int iconInset = 6;
    static constexpr double fadeSeconds = 0.3;
    /// The ring of a card not on show.
    static QColor restingRing();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    View* m_selection;
    ImageView* m_icon;
};
