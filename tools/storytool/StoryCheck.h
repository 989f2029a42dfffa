#pragma once

#include "StoryDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace StoryTool {

enum class Severity {
    Error,   // the game will misbehave: a jump to nowhere, a passage that can never show
    Warning, // probably not what the author meant, but the game copes
    Note,    // a check that could not run; not counted
};

enum class Problem {
    MissingTarget,        // an answer leads to a passage that does not exist
    Unreachable,          // no way leads from the beginning to the passage
    DuplicateName,        // only the first passage of a name is ever shown
    FalsyPresenceKey,     // "ending": false still ends the story
    MissingString,        // a key the game needs is not in the string table
    StringNotText,        // the game ignores entries that are not text
    StringNamesNoPassage, // the story would jump to a passage that does not exist
    BadFormat,            // a format string without exactly one "%@"
    HiddenValue,          // initialMoney or timer with no "%@" in the text to show it
    Skipped,              // a check that needs the string table
};

struct Finding {
    Severity severity;
    Problem problem;
    /// What the finding is about, for tests and sorting: a passage name, a
    /// target name, a document key or a string-table key.
    QString subject;
    /// The whole sentence for the author.
    QString message;

    /// "error: ...", "warning: ..." or "note: ...".
    QString line() const;
};

// The string-table keys whose values the game uses as passage names.
QStringList officeFollowUpKeys();
QStringList productFollowUpKeys();
QStringList employeeFollowUpKeys();
QStringList hiringContinueKeys();
/// All of the above and "beginning".
QStringList passageNameKeys();
/// Keys whose value is a format with one "%@" for a number.
QStringList formatKeys();
/// Answer keys that the reader counts by presence alone, whatever their value.
QStringList presenceOnlyKeys();

/// "Start of the way": the bundled value of "beginning", used when no table is given.
QString defaultBeginning();

// Each check on its own; `strings` may be null when the author gave no table.
QList<Finding> checkTargets(const StoryDocument& story);
QList<Finding> checkReachability(const StoryDocument& story, const StringTable* strings);
QList<Finding> checkDuplicateNames(const StoryDocument& story);
QList<Finding> checkPresenceKeys(const StoryDocument& story);
QList<Finding> checkPassageNameStrings(const StoryDocument& story, const StringTable& strings);
QList<Finding> checkFormatStrings(const StringTable& strings);
QList<Finding> checkHiddenValues(const StoryDocument& story);

struct Report {
    qsizetype passages = 0;
    qsizetype answers = 0;
    QList<Finding> findings;

    qsizetype count(Severity severity) const;
    /// "N passages, M answers, E errors, W warnings".
    QString summary() const;
};

/// Every check above, in a stable order.
Report checkStory(const StoryDocument& story, const StringTable* strings);

} // namespace StoryTool
