#pragma once

#include "core/Resume.h"
#include "core/StoryRules.h"
#include "platform/ui/Screen.h"
#include "core/Teams.h"

#include <QList>

#include <functional>
#include <optional>

class NavigationView;
class TableView;
class View;

/// The hiring screen: the six team kinds in a row at the top, the current
/// kind's candidates below, each with a button that opens the candidate's
/// résumé card, from which the candidate is hired.
///
/// Opened by the story (`fromGameScreen`) a hire is tested against the funds
/// but costs nothing; opened from the office it is charged and adds
/// stability. A hire is taken once: the screen then stops taking taps,
/// closes itself and only then reports the hire to its presenter.
class TeamController : public Screen {
    Q_OBJECT
public:
    explicit TeamController(QWidget* parent = nullptr);

    /// The hired résumé's kind, its row (1 for the first candidate), the
    /// identifier stored under the kind's hire key and, for a hire the story
    /// asked for, the story's follow-up (saved with the hire).
    using HireReport = std::function<void(Teams, int, const QString&, const std::optional<StoryRules::Applied>&)>;
    HireReport onDidHireTeam;
    bool fromGameScreen = false;

    View* view_overlay_top;
    NavigationView* view_navigation;
    Teams currentTeam = Teams::developers;
    QList<Resume> resumes;
    TableView* tableView;

    /// Reads the current kind's candidates afresh and rebuilds the list.
    void loadResumes();
    /// The kinds row's tap: switches to a kind that is open to browse (or
    /// back to the kind the screen was opened for); any other kind explains
    /// why not, and the row keeps marking the kind listed.
    void selectTeam(Teams kind);
    /// A candidate row's button: opens the résumé card when the kind is
    /// open, otherwise explains why not.
    void didTapResume(int row);
    void showResume(int row);
    void hire(const Resume& resume, int row);

    /// True once a hire has been accepted.
    bool hasHired() const { return m_hired; }

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;

private:
    void setupViews();
    void showTopUpController();
    void close();
    QWidget* cellForRow(int row);
    /// The candidate shown in a table row (rows count from 1), if any.
    const Resume* resumeAt(int row) const;

    bool m_hired = false;
    std::optional<int> m_kindsOffset;
    std::optional<Teams> m_openedTeam;
};
