/*
 * Turns the story's JSON "passages" array into Level values, and each passage's "links" array into
 * Link values, appended to the levels held by StorageManager. Reading is forgiving: each field
 * goes through a typed reader that falls back to empty, 0 or false and logs a warning naming the
 * passage and answer through Where, so a bad value never stops the load. Answer members are
 * handled through a table that maps member names to readers; the table is built once, and keys not
 * in it are skipped. In sandbox mode every timer read is replaced by 150.
 */
#include "Engine.h"

#include "JSONManager.h"
#include "Money.h"
#include "StorageManager.h"
#include "StoryText.h"
#include "platform/Log.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace {

// The timer every passage and answer timer is replaced with in sandbox mode.
constexpr qint64 sandboxTimer = 150;

// Where a member sits, for console messages; only spelled out when needed.
struct Where {
    // Points at a name owned by the caller, so the name must outlive the Where that points at it.
    const QString* passage = nullptr;
    // -1 leaves the answer out of messages about the passage itself.
    int answer = -1;
};

QDebug operator<<(QDebug debug, const Where& where)
{
    // Restores the stream's quoting and spacing once this operator returns.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "passage \"" << (where.passage ? *where.passage : QString()) << '"';
    if (where.answer >= 0)
        debug << ", answer " << where.answer;
    return debug;
}

// Typed reads that never fail: null or absent gives the default quietly; a
// value of another type gives the default and says so on the console.
QString readString(const QJsonValue& value, QStringView key, const Where& where)
{
    if (value.isString())
        return value.toString();
    // Null and absent values are quiet; e.g. a number given for "text" is logged and read as
    // empty.
    if (!value.isNull() && !value.isUndefined())
        qCWarning(lcStory).noquote() << where << ":" << key << "should be text; read as empty";
    return {};
}

qint64 readInteger(const QJsonValue& value, QStringView key, const Where& where)
{
    if (value.isDouble()) {
        // toInteger() falls back to its argument when the number is not a
        // whole number inside the 64-bit range; two fallbacks tell us so.
        // (JSON numbers beyond 2^53 are only as exact as a double: one just
        // past the range rounds onto its end and reads as that end.)
        const qint64 a = value.toInteger(0);
        // Two different fallbacks expose a failed conversion: 3.0 gives 3 both times, but 2.5
        // gives 0 and then 1, which differ and lead to the warning.
        const qint64 b = value.toInteger(1);
        if (a == b)
            return a;
        qCWarning(lcStory).noquote() << where << ":" << key << "=" << value.toDouble()
                                     << "is not a whole 64-bit number; read as 0";
        return 0;
    }
    if (!value.isNull() && !value.isUndefined())
        qCWarning(lcStory).noquote() << where << ":" << key << "should be a whole number; read as 0";
    return 0;
}

bool readBool(const QJsonValue& value, QStringView key, const Where& where)
{
    if (value.isBool())
        return value.toBool();
    if (!value.isNull() && !value.isUndefined())
        qCWarning(lcStory).noquote() << where << ":" << key << "should be true or false; read as false";
    return false;
}

using LinkReader = std::function<void(Link&, const QJsonValue&, const Where& where)>;

// Builds a reader that stores a string through a pointer to member; `key` is only a view, so it
// must refer to text that lives forever, such as the u"" literals passed in.
LinkReader text(QString Link::*field, QStringView key)
{
    return [field, key](Link& link, const QJsonValue& v, const Where& where) {
        link.*field = readString(v, key, where);
    };
}

LinkReader presence(qint64 Link::*field)
{
    // Sets the field to 1 whatever the value is, even false or null.
    return [field](Link& link, const QJsonValue&, const Where&) { link.*field = 1; };
}

LinkReader integer(qint64 Link::*field, QStringView key)
{
    return [field, key](Link& link, const QJsonValue& v, const Where& where) {
        link.*field = readInteger(v, key, where);
    };
}

// Members of the link object, keyed by their name in the document. A key
// that is not here is ignored.
const QHash<QString, LinkReader>& linkReaders()
{
    // Built on the first call and reused after that; the static local is initialised only once.
    static const QHash<QString, LinkReader> readers = [] {
        QHash<QString, LinkReader> r;
        r.insert(QStringLiteral("name"), text(&Link::name, u"name"));
        r.insert(QStringLiteral("pid"), text(&Link::pid, u"pid"));
        r.insert(QStringLiteral("logotype"), text(&Link::logotype, u"logotype"));
        r.insert(QStringLiteral("interface"), text(&Link::interface, u"interface"));
        r.insert(QStringLiteral("price"), text(&Link::price, u"price"));
        r.insert(QStringLiteral("link"), text(&Link::link, u"link"));
        r.insert(QStringLiteral("company"), text(&Link::company, u"company"));
        r.insert(QStringLiteral("shop"), text(&Link::shop, u"shop"));
        // Unlike the flags counted by presence, "hiring" takes its value, so "hiring": false reads
        // as false.
        r.insert(QStringLiteral("hiring"), [](Link& link, const QJsonValue& v, const Where& where) {
            link.hiring = readBool(v, u"hiring", where);
        });
        r.insert(QStringLiteral("final"), presence(&Link::final));
        r.insert(QStringLiteral("creditCard"), presence(&Link::creditCard));
        r.insert(QStringLiteral("endGame"), presence(&Link::endGame));
        r.insert(QStringLiteral("ending"), presence(&Link::ending));
        r.insert(QStringLiteral("disablePrivateInvestors"),
                 integer(&Link::disablePrivateInvestors, u"disablePrivateInvestors"));
        r.insert(QStringLiteral("moreGames"), integer(&Link::moreGames, u"moreGames"));
        r.insert(QStringLiteral("venture"), [](Link& link, const QJsonValue& v, const Where& where) {
            // The venture flag is set even when the amount is unreadable and reads as 0.
            link.isVenture = 1;
            link.venture = readInteger(v, u"venture", where);
        });
        r.insert(QStringLiteral("company-info"), [](Link& link, const QJsonValue& v, const Where& where) {
            link.isCompany = 1;
            // Indexing a value that is not an object gives undefined, so e.g. "company-info": 5
            // reads as id 0 and an empty type with no warning.
            link.companyID = readInteger(v[QLatin1String("id")], u"company-info.id", where);
            link.companyType = readString(v[QLatin1String("type")], u"company-info.type", where);
        });
        r.insert(QStringLiteral("resume"), [](Link& link, const QJsonValue& v, const Where& where) {
            link.isResume = 1;
            link.resumeType = readString(v[QLatin1String("type")], u"resume.type", where);
            link.resumeID = readInteger(v[QLatin1String("id")], u"resume.id", where);
        });
        r.insert(QStringLiteral("investor"), [](Link& link, const QJsonValue& v, const Where& where) {
            link.investor = 1;
            link.investorID = readInteger(v[QLatin1String("id")], u"investor.id", where);
        });
        r.insert(QStringLiteral("timer"), [](Link& link, const QJsonValue& v, const Where& where) {
            const qint64 value = readInteger(v, u"timer", where);
            // The value is read even in sandbox mode so that type errors are still logged; unlike
            // a passage timer, any value here, 0 included, becomes 150 in sandbox mode.
            link.timer = Engine::isSandbox() ? sandboxTimer : value;
        });
        r.insert(QStringLiteral("conditions"), [](Link& link, const QJsonValue& v, const Where& where) {
            // The read number goes through Money::add with 1 before it is stored.
            link.conditions = Money::add(readInteger(v, u"conditions", where), 1);
        });
        // Flags that count by presence alone; "4KSupport" sets fourKSupport.
        const std::pair<const char*, qint64 Link::*> flags[] = {
            {"isMercuryUnavailable", &Link::isMercuryUnavailable},
            {"isHyperionUnavailable", &Link::isHyperionUnavailable},
            {"isHighriseUnavailable", &Link::isHighriseUnavailable},
            {"hasTurnedSteveDown", &Link::hasTurnedSteveDown},
            {"hasTurnedLarryDown", &Link::hasTurnedLarryDown},
            {"hasTurnedLeeDown", &Link::hasTurnedLeeDown},
            {"hasTurnedVictorDown", &Link::hasTurnedVictorDown},
            {"hasTurnedReedDown", &Link::hasTurnedReedDown},
            {"hasTurnedEdDown", &Link::hasTurnedEdDown},
            {"isMercuryNeeded", &Link::isMercuryNeeded},
            {"isHyperionNeeded", &Link::isHyperionNeeded},
            {"isHighriseNeeded", &Link::isHighriseNeeded},
            {"isSteveNeeded", &Link::isSteveNeeded},
            {"isLarryNeeded", &Link::isLarryNeeded},
            {"isLeeNeeded", &Link::isLeeNeeded},
            {"isVictorNeeded", &Link::isVictorNeeded},
            {"isEdNeeded", &Link::isEdNeeded},
            {"isReedNeeded", &Link::isReedNeeded},
            {"deepLearning", &Link::deepLearning},
            {"4KSupport", &Link::fourKSupport},
            {"betaTesting", &Link::betaTesting},
            {"isDeepLearningNeeded", &Link::isDeepLearningNeeded},
            {"is4KSupportNeeded", &Link::is4KSupportNeeded},
            {"isBetaTestingNeeded", &Link::isBetaTestingNeeded},
        };
        // Each flag gets a presence reader under its document name.
        for (const auto& [key, field] : flags)
            r.insert(QString::fromLatin1(key), presence(field));
        return r;
    }();
    return readers;
}

} // namespace

Engine& Engine::shared()
{
    // The single engine is created on first use.
    static Engine engine;
    return engine;
}

void Engine::loadLevels()
{
    QList<Level>& levels = StorageManager::shared().levels();
    // Loading again is logged but not refused: the passages are appended again after those already
    // loaded.
    if (!levels.isEmpty())
        qCWarning(lcStory) << "loadLevels called again; passages are appended to the" << levels.size()
                           << "already loaded";
    levels.append(levelsFromPassages(JSONManager::shared().loadPassages()));
    qCInfo(lcStory) << "story loaded:" << levels.size() << "passages";
}

QList<Level> Engine::levelsFromPassages(const QJsonValue& passages)
{
    QList<Level> levels;
    // A null or absent "passages" yields no levels quietly; any other non-array yields none with a
    // critical message.
    if (!passages.isArray()) {
        if (!passages.isNull() && !passages.isUndefined())
            qCCritical(lcStory) << "the story's \"passages\" is not an array; no passages loaded";
        return levels;
    }
    const QJsonArray array = passages.toArray();
    levels.reserve(array.size());
    for (const QJsonValue& passage : array)
        levels.append(levelFromJson(passage));
    return levels;
}

Level Engine::levelFromJson(const QJsonValue& passage)
{
    Level level;
    if (!passage.isObject()) {
        qCWarning(lcStory) << "a passage is not a JSON object; loaded as an empty passage";
        return level;
    }
    const QJsonObject object = passage.toObject();
    const QJsonValue nameValue = object.value(QLatin1String("name"));
    // The name is read first without warnings, because every later message points at it through
    // Where.
    const QString name = nameValue.isString() ? nameValue.toString() : QString();
    const Where where{&name};

    const QString rawText = readString(object.value(QLatin1String("text")), u"text", where);
    level.office = readBool(object.value(QLatin1String("office")), u"office", where);
    // Macros are read from the raw text, before StoryText::clean produces the shown text; a
    // missing macro gives 0.
    level.money = StoryText::macroValue(rawText, StoryText::moneyMacro).value_or(0);
    level.subscribers = StoryText::macroValue(rawText, StoryText::subscribersMacro).value_or(0);
    level.stability = StoryText::macroValue(rawText, StoryText::stabilityMacro).value_or(0);
    // Reads the name again only to log what is wrong with it.
    if (!nameValue.isString() && !nameValue.isNull() && !nameValue.isUndefined())
        readString(nameValue, u"name", where); // says what is wrong with it
    level.name = name;
    level.text = StoryText::clean(rawText);
    level.pid = readString(object.value(QLatin1String("pid")), u"pid", where);
    const qint64 timer = readInteger(object.value(QLatin1String("timer")), u"timer", where);
    // Timers below 1 leave level.timer at the value Level starts with; e.g. 30 in sandbox mode
    // becomes 150.
    if (timer >= 1)
        level.timer = isSandbox() ? sandboxTimer : timer;
    level.review = readInteger(object.value(QLatin1String("review")), u"review", where);
    level.initialMoney = readInteger(object.value(QLatin1String("initialMoney")), u"initialMoney", where);
    level.isZav = readBool(object.value(QLatin1String("isZav")), u"isZav", where);

    const QJsonValue links = object.value(QLatin1String("links"));
    if (links.isArray()) {
        const QJsonArray array = links.toArray();
        level.links.reserve(array.size());
        // Invalid answers still take an index, so warnings name the answer's position in the
        // array.
        int index = 0;
        for (const QJsonValue& link : array)
            level.links.append(linkFromJson(link, name, index++));
    } else if (!links.isUndefined() && !links.isNull()) {
        qCWarning(lcStory) << where << ": links should be an array; the passage has no answers";
    }
    return level;
}

Link Engine::linkFromJson(const QJsonValue& value, const QString& passageName, int index)
{
    Link link;
    const Where where{&passageName, index};
    if (!value.isObject()) {
        qCWarning(lcStory) << where << "is not a JSON object; loaded as an empty answer";
        return link;
    }
    const QJsonObject object = value.toObject();
    const auto& readers = linkReaders();
    // Only keys present in the object are visited, so a member the document leaves out keeps the
    // default it has in Link.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const auto reader = readers.constFind(it.key());
        if (reader != readers.cend())
            (*reader)(link, it.value(), where);
    }
    return link;
}
