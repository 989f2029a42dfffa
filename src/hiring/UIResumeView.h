#pragma once

#include "core/Resume.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>

class ImageView;
class Label;
class TextButton;
class UIDefaultButton;
class UIRoundedView;

/// The résumé card itself: drag handle, picture, name, birth date and age,
/// position tag, biography, the languages or programs the candidate knows
/// (for the kinds where they matter), experience, salary, and the hire and
/// other-options buttons. It sizes itself to its content (`heightFor`) and
/// only reports its two buttons.
class UIResumeView : public View {
    Q_OBJECT
public:
    explicit UIResumeView(QWidget* parent = nullptr);

    std::function<void()> onDidTappedHire;
    std::function<void()> onDidTappedOther;
    std::optional<Resume> resume = Resume{};

    ImageView* imageView_swipe;
    ImageView* imageView_picture;
    Label* label_name;
    Label* label_birthdate;
    UIRoundedView* view_position;
    Label* label_biography;
    Label* label_section_additional;
    Label* label_additional;
    QWidget* stackView_additional;
    Label* label_section_experience;
    Label* label_experience;
    Label* label_section_salary;
    Label* label_salary;
    UIDefaultButton* button_hire;
    TextButton* button_other;

    /// Shows `resume`; with none the card stays as it is.
    void configure();
    /// The card's height at a width: from 16 points above the drag handle
    /// to 16 points below the other-options button.
    int heightFor(int width) const;

protected:
    void layoutSubviews() override;

private:
    void setupViews();
    void button_hire_tapped();
    void button_other_tapped();
    int stackHeight(const Label* section, const Label* value, int width) const;
};
