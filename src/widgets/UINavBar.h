#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class UIUpdatedDataView;

/// The top bar of the shop and the top-up screen: a round back button on the
/// left and a money badge on the right. It only reports the back tap; a tap
/// on its badge does nothing.
class UINavBar : public QWidget {
    Q_OBJECT
public:
    explicit UINavBar(QWidget* parent = nullptr);

    std::function<void()> onDidTappedBack;
    QPushButton* button_back;
    UIUpdatedDataView* view_money;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeConstraints();
    /// The badge as wide as its text, against the right edge.
    void layoutBadge();
};
