/*
 * Checks a story document, and a string table when one is given, for problems the game would hit,
 * and collects them as findings marked error, warning or note. checkStory is the entry point: it
 * counts passages and answers, then runs the target, reachability, duplicate-name, presence-key
 * and hidden-value checks, and runs the string-table checks only when a table is present. Several
 * checks resolve names through firstPassageByName, which copies the game's rule that the first
 * passage of a name wins. Reachability is a breadth-first search from the beginning passage
 * through answers, endings, shop, office and hiring follow-ups. Without a table, follow-up targets
 * are unknown, so unreached passages yield one note instead of warnings.
 */
#include "StoryCheck.h"

#include "core/ShopCategories.h"
#include "core/StoryRules.h"

#include <QHash>
#include <QJsonObject>
#include <QQueue>

#include <algorithm>
#include <array>

namespace StoryTool {

namespace {

// The subject is the passage name or string key the finding is about, as each check passes it; the
// message is the full sentence shown to the author.
Finding error(Problem problem, const QString& subject, const QString& message)
{
    return Finding{Severity::Error, problem, subject, message};
}

Finding warning(Problem problem, const QString& subject, const QString& message)
{
    return Finding{Severity::Warning, problem, subject, message};
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Authors find passages by name; an unnamed one only by its place.
QString describePassage(const StoryDocument& story, qsizetype index)
{
    const QString& name = story.levels[index].name;
    // Numbering starts at 1 for authors: index 0 unnamed reads "passage #1 (unnamed)".
    if (name.isEmpty())
        return QStringLiteral("passage #%1 (unnamed)").arg(index + 1);
    return QStringLiteral("passage ") + quoted(name);
}

QString describeAnswer(const StoryDocument& story, qsizetype passage, qsizetype answer)
{
    // Answers are numbered from 1 as well, so index 2 on a passage named Lobby with caption Yes
    // reads: passage "Lobby", answer 3 ("Yes").
    QString text = describePassage(story, passage) + QStringLiteral(", answer %1").arg(answer + 1);
    const QString& caption = story.levels[passage].links[answer].name;
    if (!caption.isEmpty())
        text += QStringLiteral(" (") + quoted(caption) + QLatin1Char(')');
    return text;
}

// Where the game looks a passage up by name it takes the first one.
QHash<QString, qsizetype> firstPassageByName(const StoryDocument& story)
{
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < story.levels.size(); ++i) {
        // Only the first index of a name is kept: names A, B, A give A→0 and B→1, and the second A
        // never enters the hash. The first unnamed passage is stored under the empty name.
        if (!index.contains(story.levels[i].name))
            index.insert(story.levels[i].name, i);
    }
    return index;
}

// What the game reads for a key: the table's text, or "**key**", which
// names no passage.
QString lookUp(const StringTable& strings, const QString& key)
{
    // A table without "beginning" yields "**beginning**", which checkReachability then fails to
    // find among the passages.
    return strings.value(key, QStringLiteral("**") + key + QStringLiteral("**"));
}

QStringList keys(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

bool isFalsy(const QJsonValue& value)
{
    // Only null, false, 0 and the empty string count; arrays, objects and undefined values are not
    // falsy here.
    return value.isNull() || (value.isBool() && !value.toBool()) ||
           (value.isDouble() && value.toDouble() == 0) || (value.isString() && value.toString().isEmpty());
}

QString jsonText(const QJsonValue& value)
{
    // Only called with values isFalsy accepted, so arrays and objects never reach the number
    // branch at the end.
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isString())
        return quoted(value.toString());
    return QString::number(value.toDouble());
}

} // namespace

QString Finding::line() const
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("error: ") + message;
    case Severity::Warning:
        return QStringLiteral("warning: ") + message;
    case Severity::Note:
        // Note leaves the switch and shares the final return with any other value.
        break;
    }
    return QStringLiteral("note: ") + message;
}

QStringList officeFollowUpKeys()
{
    return keys({"office_nextLevel_garage", "office_nextLevel_small", "office_nextLevel_large"});
}

QStringList productFollowUpKeys()
{
    QStringList list;
    // Four categories times three tiers give twelve keys, for example
    // "purchased_computers_low_end_reference".
    for (const char* category : {"computers", "servers", "hostings", "engines"}) {
        for (const char* tier : {"low", "mid", "high"})
            list.append(QStringLiteral("purchased_%1_%2_end_reference")
                            .arg(QLatin1String(category), QLatin1String(tier)));
    }
    return list;
}

// A product's own follow-up, when the table gives it one, is taken before
// its category and tier's.
QStringList ownProductFollowUpKeys(const StringTable& strings)
{
    QStringList list;
    for (int category = 0; category < ShopCategories::count; ++category) {
        for (const Product& product : ShopCategories::fromIndex(category)->products()) {
            const QString key = StoryRules::productFollowUpKey(product.id);
            // Only keys the table actually holds are listed, so a product with no follow-up of its
            // own is never reported as a missing string.
            if (strings.contains(key))
                list.append(key);
        }
    }
    return list;
}

QStringList employeeFollowUpKeys()
{
    QStringList list;
    for (const char* employee :
         {"jackpage", "jensenchen", "ryanpeters", "sallyellison", "chuckallen", "sandylester", "gregrandolph",
          "stevechong", "omarbhatt", "jeffbreen", "stevehurley", "bazglass"})
        list.append(QStringLiteral("nextLevel_") + QLatin1String(employee));
    return list;
}

QStringList hiringContinueKeys()
{
    return keys({"shop_developers_continue", "shop_designers_continue", "shop_marketers_continue",
                 "shop_system_continue"});
}

QStringList passageNameKeys()
{
    // One plus three plus twelve plus twelve plus four gives 32 keys, and checkPassageNameStrings
    // requires each to exist and name a passage.
    return QStringList{QStringLiteral("beginning")} + officeFollowUpKeys() + productFollowUpKeys() +
           employeeFollowUpKeys() + hiringContinueKeys();
}

QStringList formatKeys()
{
    // checkFormatStrings requires each of these to hold exactly one "%@".
    return keys({"minutes", "hour", "hours", "buyFor"});
}

QStringList presenceOnlyKeys()
{
    // These 28 keys count as set on an answer whenever they appear; checkPressureKeys is not
    // involved, checkPresenceKeys warns when one is written with a falsy value.
    return keys({"final",
                 "creditCard",
                 "endGame",
                 "ending",
                 "isMercuryUnavailable",
                 "isHyperionUnavailable",
                 "isHighriseUnavailable",
                 "hasTurnedSteveDown",
                 "hasTurnedLarryDown",
                 "hasTurnedLeeDown",
                 "hasTurnedVictorDown",
                 "hasTurnedReedDown",
                 "hasTurnedEdDown",
                 "isMercuryNeeded",
                 "isHyperionNeeded",
                 "isHighriseNeeded",
                 "isSteveNeeded",
                 "isLarryNeeded",
                 "isLeeNeeded",
                 "isVictorNeeded",
                 "isEdNeeded",
                 "isReedNeeded",
                 "deepLearning",
                 "4KSupport",
                 "betaTesting",
                 "isDeepLearningNeeded",
                 "is4KSupportNeeded",
                 "isBetaTestingNeeded"});
}

QString defaultBeginning()
{
    // Used only when no string table is given, both as the start of reachability and in the note
    // checkStory adds.
    return QStringLiteral("Start of the way");
}

QList<Finding> checkTargets(const StoryDocument& story)
{
    QList<Finding> findings;
    const QHash<QString, qsizetype> byName = firstPassageByName(story);
    for (qsizetype p = 0; p < story.levels.size(); ++p) {
        const QList<Link>& links = story.levels[p].links;
        for (qsizetype a = 0; a < links.size(); ++a) {
            // An empty target keeps the story on its passage, so only a non-empty name that
            // matches no passage is an error; a name shared by several passages still matches the
            // first.
            const QString target = links[a].targetName();
            if (!target.isEmpty() && !byName.contains(target))
                findings.append(error(Problem::MissingTarget, target,
                                      describeAnswer(story, p, a) + QStringLiteral(" leads to ") +
                                          quoted(target) + QStringLiteral(", which is no passage")));
        }
    }
    return findings;
}

QList<Finding> checkReachability(const StoryDocument& story, const StringTable* strings)
{
    QList<Finding> findings;
    const QHash<QString, qsizetype> byName = firstPassageByName(story);
    // With a table the start is whatever "beginning" holds; without one it is the default name.
    const QString beginning = strings ? lookUp(*strings, QStringLiteral("beginning")) : defaultBeginning();
    // Without a table, the missing beginning is reported here as an error; with one, only a
    // skipped note is added, and the search below does not run in either case.
    if (!byName.contains(beginning)) {
        // With a table, the string-table check already reports the bad "beginning".
        if (strings)
            findings.append(Finding{Severity::Note, Problem::Skipped, QStringLiteral("beginning"),
                                    QStringLiteral("reachability not checked: the story has no beginning")});
        else
            findings.append(error(Problem::MissingTarget, beginning,
                                  QStringLiteral("the story begins at ") + quoted(beginning) +
                                      QStringLiteral(", which is no passage")));
        return findings;
    }

    // A passage is marked when it is queued, not when it is visited, so each enters the queue at
    // most once.
    QList<bool> reached(story.levels.size(), false);
    QQueue<qsizetype> queue;
    const auto reach = [&](const QString& name) {
        // An empty target keeps the story where it is.
        if (name.isEmpty())
            return;
        const auto it = byName.constFind(name);
        if (it != byName.cend() && !reached[*it]) {
            reached[*it] = true;
            queue.enqueue(*it);
        }
    };
    // Follow-ups named by the string table; without one we only know they exist.
    bool metFollowUps = false;
    // Without a table this only records that the story has follow-ups whose targets cannot be
    // known.
    const auto reachAll = [&](const QStringList& followUpKeys) {
        if (!strings) {
            metFollowUps = true;
            return;
        }
        for (const QString& key : followUpKeys)
            reach(lookUp(*strings, key));
    };

    // Seeding with the beginning also marks it, so an ending's reach(beginning) later never queues
    // it again.
    reach(beginning);
    while (!queue.isEmpty()) {
        const Level& level = story.levels[queue.dequeue()];
        // The player may rent any office, so every office follow-up counts as a way on.
        if (level.office)
            reachAll(officeFollowUpKeys());
        for (const Link& link : level.links) {
            // As a tap does: an ending starts over, "more games" and the shop
            // keep the story where it is; the shop and the hiring board move
            // it themselves once the player buys or hires.
            if (link.ending() == 1)
                reach(beginning);
            else if (link.moreGames() != 1 && link.shop.isEmpty())
                reach(link.targetName());
            if (!link.shop.isEmpty()) {
                // The story's shop gives away only the products of the
                // category the answer opens; each goes on to its own
                // follow-up or, without one, its category and tier's.
                if (!strings) {
                    metFollowUps = true;
                } else {
                    const auto text = [&](const QString& key) { return strings->value(key); };
                    // Only the category the answer opens is searched, not every category.
                    const int category = StoryRules::shopIndex(link.shop);
                    for (const Product& product : ShopCategories::fromIndex(category)->products()) {
                        // Products for which no follow-up key is found add nothing to the search.
                        if (const auto key = StoryRules::purchaseFollowUpKeyIn(product.id, text))
                            reach(lookUp(*strings, *key));
                    }
                }
            }
            // Any employee may be hired, so every employee follow-up counts as a way on.
            if (link.hiring)
                reachAll(employeeFollowUpKeys());
        }
    }

    QList<qsizetype> unreached;
    for (qsizetype i = 0; i < story.levels.size(); ++i) {
        // A second passage of a name is never shown; the duplicate check says so.
        const bool duplicate = byName.value(story.levels[i].name) != i;
        if (!reached[i] && !duplicate)
            unreached.append(i);
    }
    // metFollowUps is only set without a table; then the unreached list is incomplete knowledge,
    // so one note with the count, for example "5 passages are not reached", replaces all the
    // warnings.
    if (metFollowUps && !unreached.isEmpty()) {
        findings.append(Finding{Severity::Note, Problem::Skipped, QString(),
                                QStringLiteral("%1 passages are not reached from %2, but the story goes on "
                                               "through office, shop or hiring follow-ups that only the "
                                               "string table names: give it to check reachability")
                                    .arg(unreached.size())
                                    .arg(quoted(beginning))});
        return findings;
    }
    for (const qsizetype i : unreached)
        findings.append(warning(Problem::Unreachable, story.levels[i].name,
                                describePassage(story, i) + QStringLiteral(" cannot be reached from ") +
                                    quoted(beginning)));
    return findings;
}

QList<Finding> checkDuplicateNames(const StoryDocument& story)
{
    QList<Finding> findings;
    const QHash<QString, qsizetype> byName = firstPassageByName(story);
    for (qsizetype i = 0; i < story.levels.size(); ++i) {
        const QString& name = story.levels[i].name;
        const qsizetype first = byName.value(name);
        // Unnamed passages are left out; passages #2 and #5 both named Lobby give one error, for
        // #5, "like passage #2".
        if (!name.isEmpty() && first != i)
            findings.append(error(
                Problem::DuplicateName, name,
                QStringLiteral("passage #%1 is named ").arg(i + 1) + quoted(name) +
                    QStringLiteral(" like passage #%1; the game only ever shows the first").arg(first + 1)));
    }
    return findings;
}

QList<Finding> checkPresenceKeys(const StoryDocument& story)
{
    QList<Finding> findings;
    const QStringList presenceKeys = presenceOnlyKeys();
    // The reader never skips a passage or an answer, so raw and built line up.
    for (qsizetype p = 0; p < story.raw.size() && p < story.levels.size(); ++p) {
        // A passage that is not an object, or has no "links", gives an empty array and is passed
        // over.
        const QJsonValue links = story.raw[p].toObject().value(QLatin1String("links"));
        const QJsonArray array = links.toArray();
        for (qsizetype a = 0; a < array.size() && a < story.levels[p].links.size(); ++a) {
            const QJsonObject link = array[a].toObject();
            for (const QString& key : presenceKeys) {
                const auto it = link.constFind(key);
                // Absent keys and truthy values are both fine; only a key present with a falsy
                // value, such as "ending": false, is warned about.
                if (it == link.constEnd() || !isFalsy(it.value()))
                    continue;
                findings.append(warning(Problem::FalsyPresenceKey, key,
                                        describeAnswer(story, p, a) + QStringLiteral(": ") + quoted(key) +
                                            QStringLiteral(": ") + jsonText(it.value()) +
                                            QStringLiteral(" still counts as set, whatever its value; "
                                                           "leave the key out to leave it unset")));
            }
        }
    }
    return findings;
}

QList<Finding> checkPassageNameStrings(const StoryDocument& story, const StringTable& strings)
{
    QList<Finding> findings;
    const QHash<QString, qsizetype> byName = firstPassageByName(story);
    // Product keys from ownProductFollowUpKeys are always in the table, so they can only fail for
    // naming no passage.
    for (const QString& key : passageNameKeys() + ownProductFollowUpKeys(strings)) {
        const auto it = strings.constFind(key);
        if (it == strings.cend())
            findings.append(error(Problem::MissingString, key,
                                  QStringLiteral("the string table has no ") + quoted(key) +
                                      QStringLiteral(", which must name a passage")));
        else if (!byName.contains(*it))
            findings.append(error(Problem::StringNamesNoPassage, key,
                                  QStringLiteral("string ") + quoted(key) + QStringLiteral(" is ") +
                                      quoted(*it) + QStringLiteral(", which is no passage")));
    }
    return findings;
}

QList<Finding> checkFormatStrings(const StringTable& strings)
{
    QList<Finding> findings;
    for (const QString& key : formatKeys()) {
        const auto it = strings.constFind(key);
        if (it == strings.cend()) {
            findings.append(
                error(Problem::MissingString, key, QStringLiteral("the string table has no ") + quoted(key)));
            continue;
        }
        // "%@ hours" has one placeholder and passes; "%@ of %@" has two and "hours" has none, and
        // both are errors.
        const qsizetype placeholders = it->count(QStringLiteral("%@"));
        if (placeholders != 1)
            findings.append(error(Problem::BadFormat, key,
                                  QStringLiteral("string ") + quoted(key) + QStringLiteral(" is ") +
                                      quoted(*it) +
                                      QStringLiteral(": it needs exactly one \"%@\" for the number, not %1")
                                          .arg(placeholders)));
    }
    return findings;
}

QList<Finding> checkHiddenValues(const StoryDocument& story)
{
    QList<Finding> findings;
    for (qsizetype i = 0; i < story.levels.size(); ++i) {
        const Level& level = story.levels[i];
        // The player sees the cleaned text: a "%@" inside markup is gone too.
        if (level.text.contains(QStringLiteral("%@")))
            continue;
        // Each nonzero value gets its own warning, so a passage with both money and a timer and no
        // "%@" gets two.
        const std::array<std::pair<const char*, qint64>, 2> values{
            {{"initialMoney", level.initialMoney}, {"timer", level.timer}}};
        for (const auto& [field, value] : values) {
            if (value != 0)
                findings.append(warning(Problem::HiddenValue, level.name,
                                        describePassage(story, i) + QStringLiteral(" has %1 %2 but no \"%@\" "
                                                                                   "in its text to show it")
                                                                        .arg(QLatin1String(field))
                                                                        .arg(value)));
        }
    }
    return findings;
}

qsizetype Report::count(Severity severity) const
{
    return std::count_if(findings.cbegin(), findings.cend(),
                         [severity](const Finding& finding) { return finding.severity == severity; });
}

QString Report::summary() const
{
    // Notes are left out of the counts; only errors and warnings are summed.
    return QStringLiteral("%1 passages, %2 answers, %3 errors, %4 warnings")
        .arg(passages)
        .arg(answers)
        .arg(count(Severity::Error))
        .arg(count(Severity::Warning));
}

Report checkStory(const StoryDocument& story, const StringTable* strings)
{
    Report report;
    report.passages = story.levels.size();
    for (const Level& level : story.levels)
        report.answers += level.links.size();
    // Added before any check runs, so this note comes first among the findings.
    if (!strings)
        report.findings.append(Finding{
            Severity::Note, Problem::Skipped, QString(),
            QStringLiteral("no string table given: the story is taken to begin at ") +
                quoted(defaultBeginning()) + QStringLiteral("; the string-table checks were skipped")});
    // The checks are independent of each other; this order only sets the order in which findings
    // are listed.
    report.findings += checkTargets(story);
    report.findings += checkReachability(story, strings);
    report.findings += checkDuplicateNames(story);
    report.findings += checkPresenceKeys(story);
    report.findings += checkHiddenValues(story);
    // String-table checks need the table itself, so they run only when one was given.
    if (strings) {
        report.findings += checkPassageNameStrings(story, *strings);
        report.findings += checkFormatStrings(*strings);
    }
    return report;
}

} // namespace StoryTool
