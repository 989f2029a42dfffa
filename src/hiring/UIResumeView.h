#pragma once

#include "core/Resume.h"
#include "platform/ui/View.h"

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
///
/// Children, by object name: "imageView_swipe", "imageView_picture",
/// "label_name", "label_birthdate", "view_position", "label_biography",
/// "stackView_additional" (with "label_section_additional" and
/// "label_additional"), "label_section_experience", "label_experience",
/// "label_section_salary", "label_salary", "button_hire", "button_other".
class UIResumeView : public View {
    Q_OBJECT
public:
    explicit UIResumeView(QWidget* parent = nullptr);

    /// Shows the candidate.
    void configure(const Resume& resume);
    /// The card's height at a width: from 16 points above the drag handle
    /// to 16 points below the other-options button.
    int heightFor(int width) const;

Q_SIGNALS:
    void didTapHire();
    void didTapOther();

protected:
    void layoutSubviews() override;

private:
    void setupViews();
    int stackHeight(const Label* section, const Label* value, int width) const;

    ImageView* m_swipe;
    ImageView* m_picture;
    Label* m_name;
    Label* m_birthdate;
    UIRoundedView* m_position;
    Label* m_biography;
    Label* m_additionalTitle = nullptr;
    Label* m_additional = nullptr;
    QWidget* m_additionalStack;
    Label* m_experienceTitle;
    Label* m_experience;
    Label* m_salaryTitle;
    Label* m_salary;
    UIDefaultButton* m_hire;
    TextButton* m_other;
};
