#pragma once

#include "game/rules/StoryRules.h"

#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

/// Plays the story at random, many times over, with the game's own rules:
/// the answer taps and links of StoryRules, the shop's funds test and
/// follow-ups, renting an office on the city map, the hire button with the
/// hiring rules. It answers the questions a story author has: does every
/// passage get reached, does any road get stuck (no answer the player can
/// afford and no other way on), and do the balances stay sane.
class Walker {
public:
    struct Options {
        int walks = 400;
        quint32 seed = 1;
        /// A walk that has not reached an ending by then is cut short (not stuck).
        int maxSteps = 3000;
        /// Balances outside this range are reported.
        qint64 saneLow = -10'000'000;
        qint64 saneHigh = 1'000'000'000'000;
    };

    struct Stuck {
        int walk = 0;
        QString passage;
        QString why;
        QStringList lastSteps;
    };

    struct Report {
        int walks = 0;
        int endings = 0;
        int cutShort = 0;
        qint64 steps = 0;
        qint64 lowestMoney = 0;
        qint64 highestMoney = 0;
        qint64 highestSubscribers = 0;
        QSet<QString> reached;
        QStringList unreached;
        QList<Stuck> stuck;
        QStringList insane; // balances out of range, one line each
        int shopVisits = 0;
        int officesRented = 0;
        int hires = 0;
        int topUps = 0;
        bool ok() const { return stuck.isEmpty() && unreached.isEmpty() && insane.isEmpty(); }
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
    bool shop();
    void rentOffice();
    void note(const QString& what);
    void checkBalances(int walk);

    Options m_options;
    QRandomGenerator m_random;
    Report m_report;
    bool m_hireButton = false;
    bool m_ended = false;
    QStringList m_trail;
};
