#pragma once

#include "core/Resume.h"

#include <QWidget>

class ImageView;
class Label;
class UIDefaultButton;
class UIRoundedView;
class View;

/// One candidate on the hiring list: picture, name and age, the position
/// tag, salary and experience, and a button that asks for the résumé card.
/// The candidate already hired for the kind shows a grey "Hired" button
/// that does nothing.
///
/// Children, by object name: "view_background", "imageView_picture",
/// "label_name", "label_age", "view_position", "label_section_salary",
/// "label_salary", "label_section_experience", "label_experience",
/// "button_learnMore".
class TeamMemberShopCell : public QWidget {
    Q_OBJECT
public:
    explicit TeamMemberShopCell(QWidget* parent = nullptr);

    /// Shows the candidate, with the hired look when `hired` (the screen
    /// knows who stands for the hire of the kind it lists).
    void configure(const Resume& resume, bool hired);
    bool isShownHired() const { return m_hired; }

    static constexpr int rowHeight = 236;

Q_SIGNALS:
    /// The button was tapped on a candidate who is not the one hired.
    void didTapResume();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    void layoutContent();
    void button_learnMore_tapped();
    void paintButton(const QColor& main, const QColor& base, const QColor& highlighted);

    View* m_background;
    ImageView* m_picture;
    Label* m_name;
    Label* m_age;
    UIRoundedView* m_position;
    Label* m_salaryTitle;
    Label* m_salary;
    Label* m_experienceTitle;
    Label* m_experience;
    UIDefaultButton* m_learnMore;
    bool m_hired = false;
};
