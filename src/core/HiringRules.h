#pragma once

#include "core/Resume.h"
#include "core/StoryRules.h"
#include "core/Team.h"
#include "core/Teams.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

/// The hiring rules that need no screen: reading a kind's candidates, their
/// prices and stability gains, the hire key of each kind, when a kind can be
/// browsed and when a candidate's résumé can be opened, which candidate a
/// stored hire stands for, and paying for a hire.
///
/// The hiring screens apply these, and a playthrough checker can apply the
/// very same ones without a display. Everything reads and writes the game
/// state through StorageManager, so balances saturate and never wrap.
class HiringRules {
public:
    struct Price {
        qint64 price = 0;
        qint64 stabilityGain = 0;
        friend bool operator==(const Price&, const Price&) = default;
    };

    /// The candidates of a kind, in the document's order: Biography.json
    /// ["Biography"][raw value], read afresh. A missing or unreadable
    /// document, or a kind it lacks, gives no candidates.
    static QList<Resume> resumes(Teams kind);
    /// The records of one kind's array. Anything but an array is no list;
    /// the first element that is no object ends it.
    static QList<Resume> readResumes(const QJsonValue& list);

    /// The price and gain of the candidate in table row `row` (1 is the
    /// first candidate) of a résumé type; none outside rows 1 to 3 and for a
    /// type that is no kind.
    static std::optional<Price> price(const QString& type, int row);

    /// The game-state key a hire of this kind is stored under.
    static QString hireKey(Teams kind);
    /// The string-table key naming the passage at which the story offers
    /// this kind; none for the two mobile kinds, which the story never offers.
    static std::optional<QString> passageKey(Teams kind);
    /// The string-table key of the alert shown when a kind is not open yet.
    static QString alertKey(Teams kind);
    /// Who is hired for a kind, as stored.
    static std::optional<QString> hired(Teams kind);

    /// The kinds row switches to a kind only once someone of that kind has
    /// been hired; the mobile kinds are always open to browse.
    static bool canSwitchTo(Teams kind);
    /// What a tap on a kind in the kinds row does to a screen listing
    /// `listed`, opened for `openedFor`.
    enum class KindTap {
        Stays,    // the kind listed was tapped: nothing changes
        Switches, // the screen lists the tapped kind
        Locked,   // the kind is not open yet: the screen says so and stays
    };
    /// A kind open to browse switches (canSwitchTo), and so does the kind
    /// the screen was opened for, hired or not: the story sent the player
    /// there to hire one.
    static KindTap tapKind(Teams tapped, Teams listed, Teams openedFor);
    /// Whether a candidate's résumé of this kind may open now: at the
    /// kind's own passage or once the kind (or what it builds on) is hired.
    static bool canOpenResume(Teams kind);

    /// The candidate place (0, 1, 2) a stored hire of this kind stands for;
    /// any value the kind does not know is place 0.
    static qint64 hiredPlace(Teams kind, const QString& stored);
    /// True when someone of this kind is hired and stands for candidate `id`.
    static bool isHired(Teams kind, qint64 id);

    /// The kind whose résumés describe an employee: developers, designers,
    /// system administrators and marketers, three each in the case order.
    static Teams kindOf(Team member);
    /// The employee's own résumé: the candidate of their kind whose
    /// identifier is theirs (not whoever heads the list); none when the
    /// document has no such candidate.
    static std::optional<Resume> resumeOf(Team member);
    /// The kind the hire button offers next: developers, then designers,
    /// marketers and system administrators as each is hired.
    static Teams nextKindToHire();

    enum class Payment {
        Short,   // the funds are below the price: nothing changes
        Free,    // the story pays: tested, not charged, no gain
        Charged, // money first, then the purchased money; the gain added
    };
    /// Tests the spendable funds (the chosen card's limit counted) against
    /// `price` and, unless the story pays, charges it and adds the gain.
    static Payment pay(qint64 price, qint64 stabilityGain, bool openedByStory);

    struct Hire {
        enum class Outcome {
            UnknownKind, // the résumé's type is no kind: nobody is hired
            Short,       // the player must top up first
            Hired,       // stored under the kind's hire key
        };
        Outcome outcome = Outcome::UnknownKind;
        std::optional<Teams> kind;
        /// For a hire the story asked for: the story's follow-up, applied
        /// already (none for an identifier that is no employee).
        std::optional<StoryRules::Applied> followUp;
    };
    /// Hires the candidate of `row` (1 for the first): pays for rows 1 to 3
    /// (a later row is free and adds nothing) and stores the identifier
    /// under the hire key of the résumé's kind, replacing whoever was there.
    /// A hire the story asked for also moves the story to the employee's
    /// follow-up passage. All of it is one step (Game stores it in one
    /// transaction).
    static Hire hire(const Resume& resume, int row, bool openedByStory);

    /// Whether the passage the story is on offers the office's hire button:
    /// it is the passage of the kind to hire next. Whatever brings the game
    /// screen up there must show the button, or the player is stuck.
    static bool offersHire();
};
