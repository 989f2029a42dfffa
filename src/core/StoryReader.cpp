#include "core/StoryReader.h"

#include "core/JSONManager.h"
#include "core/Money.h"
#include "core/StorageManager.h"
#include "core/StoryText.h"
#include "platform/Log.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <functional>

namespace {

constexpr qint64 sandboxTimer = 150;

// Where a member sits, for console messages; only spelled out when needed.
struct Where {
    const QString* passage = nullptr;
    int answer = -1;
};

QDebug operator<<(QDebug debug, const Where& where)
{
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

// How each member of a link object is read. A key that is not in the
// table is ignored.
struct LinkKey {
    enum Kind { Text, Presence, Integer, Hiring, Venture, CompanyInfo, Resume, Investor, Timer, Conditions };
    Kind kind;
    QString Link::*text = nullptr;
    Link::Flag number = Link::Flag::Count;
};

const QHash<QString, LinkKey>& linkKeys()
{
    static const QHash<QString, LinkKey> keys = [] {
        QHash<QString, LinkKey> k;
        auto text = [&k](const char* key, QString Link::*field) {
            k.insert(QString::fromLatin1(key), {LinkKey::Text, field});
        };
        auto flag = [&k](const char* key, Link::Flag field) {
            k.insert(QString::fromLatin1(key), {LinkKey::Presence, nullptr, field});
        };
        auto other = [&k](const char* key, LinkKey::Kind kind, Link::Flag field = Link::Flag::Count) {
            k.insert(QString::fromLatin1(key), {kind, nullptr, field});
        };
        text("name", &Link::name);
        text("pid", &Link::pid);
        text("logotype", &Link::logotype);
        text("interface", &Link::interface);
        text("price", &Link::price);
        text("link", &Link::link);
        text("company", &Link::company);
        text("shop", &Link::shop);
        other("hiring", LinkKey::Hiring);
        other("disablePrivateInvestors", LinkKey::Integer, Link::Flag::disablePrivateInvestors);
        other("moreGames", LinkKey::Integer, Link::Flag::moreGames);
        other("venture", LinkKey::Venture);
        other("company-info", LinkKey::CompanyInfo);
        other("resume", LinkKey::Resume);
        other("investor", LinkKey::Investor);
        other("timer", LinkKey::Timer);
        other("conditions", LinkKey::Conditions);
        // Flags that count by presence alone; "4KSupport" sets fourKSupport.
        flag("final", Link::Flag::final);
        flag("creditCard", Link::Flag::creditCard);
        flag("endGame", Link::Flag::endGame);
        flag("ending", Link::Flag::ending);
        flag("isMercuryUnavailable", Link::Flag::isMercuryUnavailable);
        flag("isHyperionUnavailable", Link::Flag::isHyperionUnavailable);
        flag("isHighriseUnavailable", Link::Flag::isHighriseUnavailable);
        flag("hasTurnedSteveDown", Link::Flag::hasTurnedSteveDown);
        flag("hasTurnedLarryDown", Link::Flag::hasTurnedLarryDown);
        flag("hasTurnedLeeDown", Link::Flag::hasTurnedLeeDown);
        flag("hasTurnedVictorDown", Link::Flag::hasTurnedVictorDown);
        flag("hasTurnedReedDown", Link::Flag::hasTurnedReedDown);
        flag("hasTurnedEdDown", Link::Flag::hasTurnedEdDown);
        flag("isMercuryNeeded", Link::Flag::isMercuryNeeded);
        flag("isHyperionNeeded", Link::Flag::isHyperionNeeded);
        flag("isHighriseNeeded", Link::Flag::isHighriseNeeded);
        flag("isSteveNeeded", Link::Flag::isSteveNeeded);
        flag("isLarryNeeded", Link::Flag::isLarryNeeded);
        flag("isLeeNeeded", Link::Flag::isLeeNeeded);
        flag("isVictorNeeded", Link::Flag::isVictorNeeded);
        flag("isEdNeeded", Link::Flag::isEdNeeded);
        flag("isReedNeeded", Link::Flag::isReedNeeded);
        flag("deepLearning", Link::Flag::deepLearning);
        flag("4KSupport", Link::Flag::fourKSupport);
        flag("betaTesting", Link::Flag::betaTesting);
        flag("isDeepLearningNeeded", Link::Flag::isDeepLearningNeeded);
        flag("is4KSupportNeeded", Link::Flag::is4KSupportNeeded);
        flag("isBetaTestingNeeded", Link::Flag::isBetaTestingNeeded);
        return k;
    }();
    return keys;
}

void readLinkMember(Link& link, const LinkKey& key, const QString& name, const QJsonValue& v, const Where& where)
{
    switch (key.kind) {
    case LinkKey::Text:
        link.*key.text = readString(v, name, where);
        break;
    case LinkKey::Presence:
        link.setFlag(key.number, 1);
        break;
    case LinkKey::Integer:
        link.setFlag(key.number, readInteger(v, name, where));
        break;
    case LinkKey::Hiring:
        link.hiring = readBool(v, name, where);
        break;
    case LinkKey::Venture:
        link.setIsVenture(1);
        link.setVenture(readInteger(v, name, where));
        break;
    case LinkKey::CompanyInfo:
        link.setIsCompany(1);
        link.setCompanyID(readInteger(v[QLatin1String("id")], u"company-info.id", where));
        link.companyType = readString(v[QLatin1String("type")], u"company-info.type", where);
        break;
    case LinkKey::Resume:
        link.setIsResume(1);
        link.resumeType = readString(v[QLatin1String("type")], u"resume.type", where);
        link.setResumeID(readInteger(v[QLatin1String("id")], u"resume.id", where));
        break;
    case LinkKey::Investor:
        link.setInvestor(1);
        link.setInvestorID(readInteger(v[QLatin1String("id")], u"investor.id", where));
        break;
    case LinkKey::Timer: {
        const qint64 value = readInteger(v, name, where);
        link.setTimer(StoryReader::isSandbox() ? sandboxTimer : value);
        break;
    }
    case LinkKey::Conditions:
        link.setConditions(Money::add(readInteger(v, name, where), 1));
        break;
    }
}

} // namespace

StoryReader& StoryReader::shared()
{
    static StoryReader reader;
    return reader;
}

void StoryReader::loadLevels()
{
    QList<Level>& levels = StorageManager::shared().levels();
    if (!levels.isEmpty())
        qCWarning(lcStory) << "loadLevels called again; passages are appended to the" << levels.size()
                           << "already loaded";
    levels.append(levelsFromPassages(JSONManager::shared().loadPassages()));
    qCInfo(lcStory) << "story loaded:" << levels.size() << "passages";
}

QList<Level> StoryReader::levelsFromPassages(const QJsonValue& passages)
{
    QList<Level> levels;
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

Level StoryReader::levelFromJson(const QJsonValue& passage)
{
    Level level;
    if (!passage.isObject()) {
        qCWarning(lcStory) << "a passage is not a JSON object; loaded as an empty passage";
        return level;
    }
    // The known members looked up by name: a lookup compares the stored key
    // in place, where walking the members would copy every key into a string.
    enum Member { Name, Text, Pid, Timer, Review, InitialMoney, IsZav, Office, Links, MemberCount };
    static constexpr QLatin1StringView memberNames[MemberCount] = {
        QLatin1StringView("name"),  QLatin1StringView("text"),   QLatin1StringView("pid"),
        QLatin1StringView("timer"), QLatin1StringView("review"), QLatin1StringView("initialMoney"),
        QLatin1StringView("isZav"), QLatin1StringView("office"), QLatin1StringView("links"),
    };
    const QJsonObject object = passage.toObject();
    QJsonValue values[MemberCount];
    for (int member = 0; member < MemberCount; ++member)
        values[member] = object.value(memberNames[member]);

    const QString name = values[Name].isString() ? values[Name].toString() : QString();
    const Where where{&name};
    if (!values[Name].isString() && !values[Name].isNull() && !values[Name].isUndefined())
        readString(values[Name], u"name", where); // says what is wrong with it

    const QString rawText = readString(values[Text], u"text", where);
    level.office = readBool(values[Office], u"office", where);
    const StoryText::Macros macros = StoryText::readMacros(rawText);
    level.money = macros.money.value_or(0);
    level.subscribers = macros.subscribers.value_or(0);
    level.stability = macros.stability.value_or(0);
    level.name = name;
    level.text = StoryText::clean(rawText);
    level.pid = readString(values[Pid], u"pid", where);
    const qint64 timer = readInteger(values[Timer], u"timer", where);
    if (timer >= 1)
        level.timer = isSandbox() ? sandboxTimer : timer;
    level.review = readInteger(values[Review], u"review", where);
    level.initialMoney = readInteger(values[InitialMoney], u"initialMoney", where);
    level.isZav = readBool(values[IsZav], u"isZav", where);

    const QJsonValue& links = values[Links];
    if (links.isArray()) {
        const QJsonArray array = links.toArray();
        level.links.reserve(array.size());
        int index = 0;
        for (const QJsonValue& link : array)
            level.links.append(linkFromJson(link, name, index++));
    } else if (!links.isUndefined() && !links.isNull()) {
        qCWarning(lcStory) << where << ": links should be an array; the passage has no answers";
    }
    return level;
}

Link StoryReader::linkFromJson(const QJsonValue& value, const QString& passageName, int index)
{
    Link link;
    const Where where{&passageName, index};
    if (!value.isObject()) {
        qCWarning(lcStory) << where << "is not a JSON object; loaded as an empty answer";
        return link;
    }
    const QJsonObject object = value.toObject();
    // Nearly every answer holds a name and a target and little else: those
    // two are looked up, and the members are walked only when there are more.
    static constexpr QLatin1StringView nameKey("name");
    static constexpr QLatin1StringView targetKey("link");
    qsizetype known = 0;
    if (const QJsonValue v = object.value(nameKey); !v.isUndefined()) {
        link.name = readString(v, u"name", where);
        ++known;
    }
    if (const QJsonValue v = object.value(targetKey); !v.isUndefined()) {
        link.link = readString(v, u"link", where);
        ++known;
    }
    if (object.size() == known)
        return link;
    const auto& keys = linkKeys();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString name = it.key();
        if (name == nameKey || name == targetKey)
            continue;
        const auto key = keys.constFind(name);
        if (key != keys.cend())
            readLinkMember(link, *key, name, it.value(), where);
    }
    return link;
}
