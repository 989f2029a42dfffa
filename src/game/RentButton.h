#pragma once

#include "platform/ui/Button.h"
#include "core/OfficeType.h"

class ImageView;
class Label;
class View;

/// The offer card's button: "Rent" on blue, or "Rented" with a tick on green
/// for the office already rented, which then takes no taps.
class RentButton : public Button {
    Q_OBJECT
public:
    explicit RentButton(QWidget* parent = nullptr);

    View* view_background;
    ImageView* imageView_icon;
    Label* label;

    /// Rent or Rented for this type, from the stored office; nothing stored
    /// (or no office type) leaves the button as it was.
    void configure(OfficeType type);
    bool isRented() const { return m_rented; }

protected:
    void updateHighlight() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    bool m_rented = false;
};
