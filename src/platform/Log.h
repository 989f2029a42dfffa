#pragma once

#include <QLoggingCategory>
#include <QStringList>

// One logging category per area, so a player's console (or a test) can be
// narrowed down with QT_LOGGING_RULES, e.g. "brimvale.store.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcStory)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcStrings)
Q_DECLARE_LOGGING_CATEGORY(lcAnalytics)
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)
Q_DECLARE_LOGGING_CATEGORY(lcScene)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
Q_DECLARE_LOGGING_CATEGORY(lcGame)
Q_DECLARE_LOGGING_CATEGORY(lcHiring)
Q_DECLARE_LOGGING_CATEGORY(lcShop)
Q_DECLARE_LOGGING_CATEGORY(lcBank)
Q_DECLARE_LOGGING_CATEGORY(lcServices)

namespace Log {

/// What the game's own categories print on the console. Quiet keeps their
/// warnings and errors only; verbose adds their info and debug lines (what
/// each service did, what was read). QT_LOGGING_RULES set by the player
/// overrides either, e.g. "brimvale.services.info=true".
void setConsoleVerbose(bool verbose);

/// A word for whoever set up this copy of the game (a setting to add or
/// mend), not for the player, who is told in the game's own words: an info
/// line on `category`, so only --verbose (or QT_LOGGING_RULES) shows it, and
/// only the first time in a run, however often the player meets its cause.
void hintOnce(const QLoggingCategory& category, const QString& hint);

/// Lets every hint be given again, as in a new run (for tests).
void forgetHints();

} // namespace Log
