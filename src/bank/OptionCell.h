#pragma once

#include <QWidget>

class Label;

/// An item of the card customisation's option list: the option's title,
/// centred, bright when it is the option chosen and dimmed otherwise.
///
/// Child, by object name: "label".
class OptionCell : public QWidget {
    Q_OBJECT
public:
    explicit OptionCell(QWidget* parent = nullptr);

    void configure(const QString& title, bool isSelected);
    static constexpr qreal dimmedAlpha = 0.5;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* m_label;
};
