#pragma once

#include "core/Resume.h"
#include "core/Teams.h"

#include <QWidget>

#include <functional>

class ImageView;
class Label;
class UIDefaultButton;
class UIRoundedView;
class View;

/// One candidate on the hiring list: picture, name and age, the position
/// tag, salary and experience, and a button that asks for the résumé card.
/// The candidate already hired for the kind shows a grey "Hired" button
/// that does nothing.
class TeamMemberShopCell : public QWidget {
    Q_OBJECT
public:
    explicit TeamMemberShopCell(QWidget* parent = nullptr);

    std::function<void()> onDidTapResume;
    View* view_background;
    ImageView* imageView_picture;
    Label* label_name;
    Label* label_age;
    UIRoundedView* view_position;
    Label* label_section_salary;
    Label* label_salary;
    Label* label_section_experience;
    Label* label_experience;
    UIDefaultButton* button_learnMore;

    /// Shows the candidate; the hired look follows `kind` (the kind the
    /// screen lists), not the résumé's own type.
    void configure(const Resume& resume, Teams kind);
    bool isShownHired() const { return m_hired; }

    static constexpr int rowHeight = 236;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    void layoutContent();
    void button_learnMore_tapped();
    void paintButton(const QColor& main, const QColor& base, const QColor& highlighted);

    bool m_hired = false;
};
