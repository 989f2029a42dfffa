#pragma once

#include "core/Resume.h"
#include "core/StoryRules.h"
#include "core/Teams.h"
#include "platform/ui/Screen.h"

#include <QList>

#include <optional>

class Game;
class NavigationView;
class Navigator;
class TableView;
class View;

/// The hiring screen: the six team kinds in a row at the top, the current
/// kind's candidates below, each with a button that opens the candidate's
/// résumé card, from which the candidate is hired.
///
/// Opened by the story (`openedByStory`) a hire is tested against the funds
/// but costs nothing; opened from the office it is charged and adds
/// stability. A hire is taken once: the screen then stops taking taps,
/// closes itself and only then reports the hire to its presenter. Which
/// kinds it lists, what they cost and who may be opened or is hired are the
/// hiring rules' answers; the hire itself is one step of the game. A player
/// short of money is sent to the top-up screen, which the navigator opens.
///
/// Children, by object name: the list "tableView" (its first row the kinds,
/// "cell_teams"; then a "cell_member" per candidate), the bar
/// "view_navigation" and the shade under it "view_overlay_top".
class TeamController : public Screen {
    Q_OBJECT
public:
    /// `game` and `navigator` outlive the screen.
    TeamController(Game& game, Navigator& navigator, Teams kind, bool openedByStory,
                   QWidget* parent = nullptr);

    bool openedByStory() const { return m_openedByStory; }
    /// The kind listed.
    Teams currentTeam() const { return m_currentTeam; }
    /// The candidates listed, in the list's order (row 1 is the first).
    const QList<Resume>& resumes() const { return m_resumes; }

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

Q_SIGNALS:
    /// The hired résumé's kind, its row (1 for the first candidate), the
    /// identifier stored under the kind's hire key and, for a hire the story
    /// asked for, the story's follow-up (saved with the hire). Sent once the
    /// screen has begun to close.
    void didHireTeam(Teams kind, int row, QString identifier, std::optional<StoryRules::Applied> followUp);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void layoutSubviews() override;

private:
    /// Where the list's first row, the kinds row, starts: below the bar.
    static constexpr int listTop = 100;

    void setupViews();
    /// Rebuilds the rows, the kinds row in its pinned place.
    void reloadList();
    /// Keeps the kinds row just below the bar however far the list scrolls.
    void pinKindsRow();
    /// Reads the current kind's candidates afresh and rebuilds the list.
    void loadResumes();
    void showTopUpController();
    void close();
    QWidget* cellForRow(int row);
    /// The candidate shown in a table row (rows count from 1), if any.
    const Resume* resumeAt(int row) const;

    Game& m_game;
    Navigator& m_navigator;
    const bool m_openedByStory;
    Teams m_currentTeam;
    /// The kind the story or the office opened the screen for.
    const Teams m_openedTeam;
    QList<Resume> m_resumes;
    View* m_overlayTop;
    NavigationView* m_navigation;
    TableView* m_tableView;
    bool m_hired = false;
    /// A top-up screen went over this one: what it changed shows when back.
    bool m_reloadWhenBack = false;
    std::optional<int> m_kindsOffset;
};
