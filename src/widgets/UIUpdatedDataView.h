#pragma once

#include "platform/ui/View.h"

class ImageView;
class Label;

/// Which total an updated badge shows.
enum class DataType { money, subscribers };

/// The translucent money badge of the shared navigation bar and the bank
/// screens: a small icon, a white amount and a top-up mark. Its width
/// follows its text. It takes no taps itself.
class UIUpdatedDataView : public View {
    Q_OBJECT
public:
    explicit UIUpdatedDataView(DataType type, QWidget* parent = nullptr);

    DataType type() const { return m_type; }
    /// Reads the total afresh; when the text changes width, the host hears
    /// of it through sizeHintChanged() and gives the badge its new width.
    void update();

    ImageView* imageView_icon;
    Label* label;
    ImageView* button_topUp; // a mark, not a button: it takes no taps

    QSize sizeHint() const override;

Q_SIGNALS:
    void sizeHintChanged();

protected:
    void layoutSubviews() override;

private:
    void setupViews();
    DataType m_type;
};
