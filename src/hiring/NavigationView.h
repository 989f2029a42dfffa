#pragma once

#include <QWidget>

class ImageButton;
class Label;

/// The hiring screen's top bar: a small back button at the top left and a
/// title centred on its line.
///
/// The bar lies over the hiring list and claims only taps on its back button:
/// everything else, the title included, reaches the list beneath, so the
/// list stays scrollable and tappable under the bar. It only reports the
/// back tap; the host decides what going back means.
///
/// Children, by object name: "button_back", "label_title".
class NavigationView : public QWidget {
    Q_OBJECT
public:
    explicit NavigationView(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }

Q_SIGNALS:
    void didTapBack();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();

    const QString m_title;
    ImageButton* m_back;
    Label* m_titleLabel;
};
