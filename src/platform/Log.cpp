/*
 * Defines the game's logging categories and two console helpers: one switches the info and debug
 * lines of every brimvale category on or off, and the other prints each distinct hint text at most
 * once per run, remembering given hints in a mutex-guarded set that forgetHints empties.
 */
#include "Log.h"

#include <QMutex>
#include <QSet>

Q_LOGGING_CATEGORY(lcApp, "brimvale.app")
Q_LOGGING_CATEGORY(lcStory, "brimvale.story")
Q_LOGGING_CATEGORY(lcStore, "brimvale.store")
Q_LOGGING_CATEGORY(lcStrings, "brimvale.strings")
Q_LOGGING_CATEGORY(lcAnalytics, "brimvale.analytics")
Q_LOGGING_CATEGORY(lcNetwork, "brimvale.network")
Q_LOGGING_CATEGORY(lcScene, "brimvale.scene")
Q_LOGGING_CATEGORY(lcUi, "brimvale.ui")
Q_LOGGING_CATEGORY(lcGame, "brimvale.game")
Q_LOGGING_CATEGORY(lcHiring, "brimvale.hiring")
Q_LOGGING_CATEGORY(lcShop, "brimvale.shop")
Q_LOGGING_CATEGORY(lcBank, "brimvale.bank")
Q_LOGGING_CATEGORY(lcServices, "brimvale.services")

namespace Log {

void setConsoleVerbose(bool verbose)
{
    // Rules set here rank below QT_LOGGING_RULES and QT_LOGGING_CONF, so a
    // player's own rules still win.
    QLoggingCategory::setFilterRules(verbose ? QStringLiteral("brimvale.*.debug=true\nbrimvale.*.info=true")
                                             : QStringLiteral("brimvale.*.debug=false\nbrimvale.*.info=false"));
}

namespace {

QMutex g_hintsLock;
QSet<QString> g_hintsGiven;

} // namespace

void hintOnce(const QLoggingCategory& category, const QString& hint)
{
    {
        const QMutexLocker locker(&g_hintsLock);
        // Hints are matched by their text alone, so the same text sent on two categories prints
        // only on the first.
        if (g_hintsGiven.contains(hint))
            return;
        g_hintsGiven.insert(hint);
    }
    // Printed after the lock is released, but the hint was already marked under it, so two threads
    // racing on one hint print it once.
    qCInfo(category).noquote() << hint;
}

void forgetHints()
{
    const QMutexLocker locker(&g_hintsLock);
    g_hintsGiven.clear();
}

} // namespace Log
