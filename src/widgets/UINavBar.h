#pragma once

#include <QWidget>

class DataView;
class QPushButton;

/// The top bar of the shop and the top-up screen: a round back button on the
/// left ("button_back") and a money badge on the right ("view_money"), as
/// wide as its amount. It reports the back tap; a tap on its badge does
/// nothing. Its host hands it the money to show.
class UINavBar : public QWidget {
    Q_OBJECT
public:
    explicit UINavBar(QWidget* parent = nullptr);

    /// The total the badge shows.
    void setMoney(qint64 total);

Q_SIGNALS:
    void backTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeConstraints();
    /// The badge as wide as its text, against the right edge.
    void layoutBadge();

    QPushButton* m_back;
    DataView* m_money;
};
