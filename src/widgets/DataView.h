#pragma once

#include <QWidget>

class ImageView;
class Label;
class View;

/// Which total a badge shows.
enum class ValueDataType { money, subscribers };

/// The money or subscribers badge of the game screen and the city map: a dark
/// pill with a large icon overhanging its left end and a light-green amount.
/// It reads the game state when built and whenever its host calls update();
/// it takes no taps itself (hosts attach their own).
class DataView : public QWidget {
    Q_OBJECT
public:
    explicit DataView(ValueDataType type, QWidget* parent = nullptr);

    ValueDataType type() const { return m_type; }
    void update();

    ImageView* imageView_icon;
    View* view_background;
    Label* label;
    ImageView* imageView_add;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeConstraints();
    ValueDataType m_type;
};
