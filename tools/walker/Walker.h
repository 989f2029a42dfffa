#pragma once

#include "core/Game.h"
#include "core/Resume.h"
#include "core/StoryRules.h"
#include "core/Teams.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

/// Plays the story at random, many times over, with the game's own rules:
/// the answer taps and links of StoryRules, the shop a story answer opens
/// (bought through `Game::unlock`, in the category the answer opened, as the
/// product browser buys), renting an office on the city map, the hire
/// button with the hiring rules, replacing a member from the office. It answers the
/// questions a story author has: does every passage get reached, does every
/// game reach an ending, does any road get stuck (no answer the player can
/// afford and no other way on, also when the game is closed and opened
/// again), do the games between them try every office, employee and
/// product, and do the balances stay sane.
///
/// The walker keeps nothing of the game's own: whatever the screen would
/// offer (the hire button above all) is read from the stored state, so a
/// relaunch, which rebuilds the store from what was saved, sees exactly what
/// a player coming back sees. Every passage a run visits is relaunched at
/// the first time it is visited, so what the relaunches find does not hang
/// on the seed.
class Walker {
public:
    struct Options {
        int walks = 400;
        quint32 seed = 1;
        /// A walk that has not reached an ending by then is cut short: the
        /// story has a loop the walks do not get out of.
        int maxSteps = 3000;
        /// Balances outside this range are reported.
        qint64 saneLow = -10'000'000;
        qint64 saneHigh = 1'000'000'000'000;
        /// Per step, and per map or shop opened: the chance that the player
        /// closes the game there and opens it again, besides the relaunch
        /// at each passage's first visit in the run (with the map open, for
        /// a map passage the story moves on from at once). Every walk that
        /// gets to an ending relaunches at least once.
        double relaunchChance = 0.05;
        /// Per step: the chance of replacing a hired member from the office.
        /// At most one a walk, and only when the money left covers the
        /// dearest passage of the story: a player short after a replacement
        /// tops up, and a road stuck that way says nothing about the story.
        double replaceChance = 0.02;
        /// When choosing an office, a product or a candidate: the chance of
        /// choosing among those no walk has chosen yet.
        double preferNewChance = 0.5;
    };

    struct Stuck {
        /// The first walk that stopped so.
        int walk = 0;
        QString passage;
        QString why;
        QStringList lastSteps;
        /// How many walks stopped at the same passage for the same reason:
        /// one flaw of the story stops every walk that meets it.
        int walks = 1;
    };

    /// Lines that come again and again (one fault met by many walks), each
    /// kept once, in the order first met, with how often it came.
    struct Tally {
        QStringList lines;
        QHash<QString, int> counts;

        void add(const QString& line);
        bool isEmpty() const { return lines.isEmpty(); }
        qsizetype size() const { return lines.size(); }
        int count(const QString& line) const { return counts.value(line); }
    };

    struct Report {
        int walks = 0;
        int endings = 0;
        int cutShort = 0;
        /// The first few walks cut short; `why` says after how many steps.
        QList<Stuck> cutShortWalks;
        qint64 steps = 0;
        qint64 lowestMoney = 0;
        qint64 highestMoney = 0;
        qint64 highestSubscribers = 0;
        QSet<QString> reached;
        QStringList unreached;
        /// One entry per passage and reason; see Stuck::walks.
        QList<Stuck> stuck;
        QStringList insane; // balances out of range, one line each
        /// Rules that did not keep their word: a replacement that moved the
        /// story or charged another price, a story purchase that cost other
        /// than its card says, a saved game a relaunch changed.
        Tally faults;
        int shopVisits = 0;
        int rents = 0;
        int hires = 0;
        int topUps = 0;
        int relaunches = 0;
        /// Relaunches with the city map or the shop open.
        int relaunchesMidStep = 0;
        QSet<QString> relaunchedAt;

        /// Coverage: raw values of the offices rented, identifiers of the
        /// members hired at the story's hire button, and of the products
        /// bought from the story's shop.
        QSet<QString> offices;
        QSet<QString> employees;
        QSet<QString> products;
        int replacements = 0;
        QStringList neverRented;
        QStringList neverHired;
        QStringList neverBought;
        int officeCount = 0;
        int employeeCount = 0;
        int productCount = 0;

        bool coverageComplete() const
        {
            return neverRented.isEmpty() && neverHired.isEmpty() && neverBought.isEmpty() && replacements > 0;
        }
        /// Every walk ended, nothing got stuck or went unreached, and the
        /// balances and rules held.
        bool playable() const
        {
            return cutShort == 0 && stuck.isEmpty() && unreached.isEmpty() && insane.isEmpty() &&
                   faults.isEmpty();
        }
        bool ok() const { return playable() && coverageComplete(); }
        /// The walks that got stuck, all reasons together.
        int stuckWalks() const;
    };

    explicit Walker(Options options);

    /// Plays `options.walks` games, each from a fresh installation. The
    /// passage list and string table must be loaded, and the game state
    /// must be the in-memory one (KeyValueStore::useMemoryOnly()).
    Report run();

private:
    enum class Step { Moved, Ended, Stuck };
    Step walkOnce(int walk);
    /// Tries one way on from the current passage; false when it went nowhere.
    bool tryAnswer(int index);
    bool tryHire();
    /// What the screen does with an applied link; false when the story
    /// could not move (for example the shop had nothing affordable).
    bool follow(const StoryRules::Applied& applied);
    /// A follow-up that renting, buying or hiring for the story applied.
    bool followUp(const StoryRules::Applied& applied);
    /// The shop a story answer opened on `categoryIndex`.
    bool shop(int categoryIndex);
    void rentOffice();
    void maybeReplaceMember();
    /// Closes the game and opens it again: only what the store saved is left.
    void relaunch();
    /// What the passage the story is on offers a player who has just come
    /// back to it; empty when nothing does.
    QString wayOnAfterRelaunch(const Level& level) const;
    /// The player closes the game with a screen open (the map, the shop) at
    /// `passage`: always at a passage the run has not relaunched at yet.
    bool quitsHere(const QString& screen, const QString& passage);
    /// Why a walk can go no further from `level`.
    QString whyStuck(const Level& level, bool hireButton) const;
    /// Records a stop; the same stop met again only counts.
    void addStuck(int walk, const QString& passage, const QString& why);
    bool chance(double probability);
    /// The indexes of `count` choices in a random order; now and then (see
    /// Options::preferNewChance) those `isNew` says no walk has chosen yet
    /// come first.
    template <typename IsNew> QList<int> order(int count, IsNew isNew);
    void note(const QString& what);
    /// The candidates of a kind, read from the résumés once for every walk:
    /// the game reads the document afresh on each look, which thousands of
    /// walks would spend most of their time on.
    const QList<Resume>& candidatesOf(Teams kind);
    void checkBalances(int walk);
    void listWhatWasNeverChosen();

    Options m_options;
    /// What the screens play through; the walker buys in the shop with it.
    Game m_game;
    QRandomGenerator m_random;
    Report m_report;
    bool m_ended = false;
    bool m_relaunchDue = false;
    bool m_relaunchedThisStep = false;
    bool m_relaunchedThisWalk = false;
    bool m_replacedThisWalk = false;
    int m_followDepth = 0;
    qint64 m_dearestPassage = 0;
    QString m_circle; // why the follow-ups went round, when they did
    QStringList m_trail;
    QHash<QString, QList<Resume>> m_candidates; // by kind
};
