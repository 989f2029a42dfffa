#pragma once

#include "platform/ui/View.h"

class ImageView;
class Label;

/// Which total a badge shows.
enum class DataType { money, subscribers };

/// The money or subscribers badge. It never reads the game state: its host
/// hands it the amount with setValue() and it shows it as the game writes
/// amounts (Amounts). It takes no taps itself; hosts attach their own.
///
/// Two looks:
///  - Style::Game, on the game screen and the city map: a dark pill with a
///    large icon overhanging its left end, a light-green amount and (for
///    money) an add mark at its right end, as wide as its host makes it;
///  - Style::NavBar, on the shared navigation bar: a translucent badge with a
///    small icon, a white amount and (for money) a top-up mark, as wide as
///    its text (sizeHint()); a new width is announced by sizeHintChanged().
///
/// Children, by object name: "imageView_icon", "label", "imageView_topUp"
/// (money only) and, in the game look, the pill "view_background".
class DataView : public View {
    Q_OBJECT
public:
    enum class Style { Game, NavBar };

    DataView(DataType type, Style style, QWidget* parent = nullptr);

    DataType type() const { return m_type; }
    Style style() const { return m_style; }

    qint64 value() const { return m_value; }
    void setValue(qint64 value);
    /// The amount as the badge shows it.
    QString text() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void sizeHintChanged();

protected:
    void layoutSubviews() override;

private:
    void setupViews();
    void showValue();

    DataType m_type;
    Style m_style;
    qint64 m_value = 0;
    View* m_background = nullptr; // the Game style's pill
    ImageView* m_icon;
    Label* m_label;
    ImageView* m_topUp = nullptr; // a mark, not a button: it takes no taps
};
