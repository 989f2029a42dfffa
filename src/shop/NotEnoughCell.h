#pragma once

#include <QWidget>

class Label;

/// A panel saying the player has not enough money: a title over a wrapped
/// subtitle, both centred, from the string table. No screen shows it yet.
/// Children: "label_title", "label_subtitle".
class NotEnoughCell : public QWidget {
    Q_OBJECT
public:
    explicit NotEnoughCell(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupLayout();

    Label* m_title;
    Label* m_subtitle;
};
