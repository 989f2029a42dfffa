#pragma once

#include "platform/ui/Button.h"
#include "core/OfficeType.h"

#include <optional>

class ImageView;
class Label;
class View;

/// The offer card's button: "Rent" on blue, or "Rented" with a tick on green
/// for the office already rented, which then takes no taps.
class RentButton : public Button {
    Q_OBJECT
public:
    explicit RentButton(QWidget* parent = nullptr);

    /// Rent or Rented for this type against the office rented now; with
    /// none rented the button stays as it was.
    void configure(OfficeType type, std::optional<OfficeType> rented);
    bool isRented() const { return m_rented; }

protected:
    void updateHighlight() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();

    View* view_background;
    ImageView* imageView_icon;
    Label* label;
    bool m_rented = false;
};
