#pragma once

#include <QWidget>

#include <functional>

class ImageButton;
class Label;

/// The hiring screen's top bar: a small back button at the top left and a
/// title centred on its line.
///
/// The bar lies over the hiring list and claims only taps on its back button:
/// everything else, the title included, reaches the list beneath, so the
/// list stays scrollable and tappable under the bar. It only reports the
/// back tap; the host decides what going back means.
class NavigationView : public QWidget {
    Q_OBJECT
public:
    explicit NavigationView(const QString& title, QWidget* parent = nullptr);

    std::function<void()> onDidTappedBack;
    const QString title;
    ImageButton* button_back;
    Label* label_title;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    void button_back_tapped();
};
