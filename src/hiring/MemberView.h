#pragma once

#include "core/Resume.h"
#include "core/Team.h"
#include "platform/ui/View.h"

#include <optional>

class ImageView;
class Label;
class ReplaceButton;
class TextButton;
class UIRoundedView;

/// The white card about an employee at a desk: picture, position tag, name,
/// birth date, salary and experience, a red "Replace" button and "Dismiss".
///
/// The picture and the name are the employee's own; the other facts come
/// from the résumé it is handed with them (the employee's own, which the
/// game screen asks the hiring rules for). The card only reports its two
/// buttons; the game screen moves it in and out and decides what replacing
/// means.
///
/// Children, by object name: "imageView_picture", "view_content" (the white
/// panel), "view_position", "label_name", "label_birthdate",
/// "label_section_salary", "label_salary", "label_section_experience",
/// "label_experience", "button_replace", "button_dismiss".
class MemberView : public View {
    Q_OBJECT
public:
    explicit MemberView(QWidget* parent = nullptr);

    /// Shows the employee; without a résumé only their picture and name.
    void configure(Team member, const std::optional<Resume>& resume);
    Team member() const { return m_member; }
    /// The card's height at a width (it sizes itself to its content).
    int heightFor(int width) const;

Q_SIGNALS:
    /// "Replace" was tapped, about the employee shown.
    void didTapReplace(Team member);
    void didTapDismiss();

protected:
    void layoutSubviews() override;

private:
    void setupViews();
    int stackHeight() const;

    Team m_member = Team::jackpage;
    ImageView* m_picture;
    View* m_content;
    UIRoundedView* m_position;
    Label* m_name;
    Label* m_birthdate;
    Label* m_salaryTitle;
    Label* m_salary;
    Label* m_experienceTitle;
    Label* m_experience;
    ReplaceButton* m_replace;
    TextButton* m_dismiss;
};
