#pragma once

#include "platform/ui/View.h"
#include "core/Team.h"

#include <functional>

class ImageView;
class Label;
class ReplaceButton;
class TextButton;
class UIRoundedView;

/// The white card about an employee at a desk: picture, position tag, name,
/// birth date, salary and experience, a red "Replace" button and "Dismiss".
///
/// The picture and the name are the employee's own; the other facts are
/// those of the first résumé of the employee's kind, read afresh from
/// Biography.json on every fill. The card only reports its two buttons; the
/// game screen moves it in and out and decides what replacing means.
class MemberView : public View {
    Q_OBJECT
public:
    explicit MemberView(Team member, QWidget* parent = nullptr);

    std::function<void(Team)> onDidTapReplace;
    std::function<void()> onDidTapDismiss;
    Team member;

    ImageView* imageView_picture;
    View* view_content;
    UIRoundedView* view_position;
    Label* label_name;
    Label* label_birthdate;
    Label* label_section_salary;
    Label* label_salary;
    Label* label_section_experience;
    Label* label_experience;
    ReplaceButton* button_replace;
    TextButton* button_dismiss;

    void configure(Team member);
    /// The card's height at a width (it sizes itself to its content).
    int heightFor(int width) const;

    void button_replace_tapped();
    void button_dismiss_tapped();

protected:
    void layoutSubviews() override;

private:
    void setupViews();
    int stackHeight() const;
};
