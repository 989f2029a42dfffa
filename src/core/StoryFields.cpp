/*
 * Turns the members of a story's passages and answers, each reduced to a small tagged Value, into
 * the fields of a Level or Link, and collects a text for each member of the wrong type instead of
 * failing. The parsed-JSON path in StoryReader builds its Values with Value::fromJson, while a
 * reader of raw bytes builds them itself and finds passage members with passageMember. Both look
 * up answer members with linkKey, store them with fillPassage and applyLinkMember, and print the
 * collected texts with report after a "passage …, answer …" prefix. The answer keys live in one
 * sorted table, built once, which both linkKey overloads share.
 */
#include "core/StoryFields.h"

#include "core/Money.h"
#include "core/StoryReader.h"
#include "core/StoryText.h"
#include "platform/Log.h"

#include <QAnyStringView>
#include <QDebug>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <vector>

namespace StoryFields {
namespace {

// In a sandbox story (StoryReader::isSandbox()), this replaces every passage timer of 1 or more
// and every answer timer.
constexpr qint64 sandboxTimer = 150;

// Where a member sits, for console messages.
struct Where {
    // A reference, not a copy: a Where lives only for one console line in report(), while the
    // passage name it refers to outlives it.
    const QString& passage;
    // -1 when the message is about the passage itself; otherwise the answer's index within its
    // passage.
    int answer = -1;
};

QDebug operator<<(QDebug debug, const Where& where)
{
    // The saver puts back the caller's quote and space settings when it goes, so the warning
    // printed after the place keeps the stream's own formatting; the place prints as, e.g.,
    // passage "start", answer 2.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "passage \"" << where.passage << '"';
    if (where.answer >= 0)
        debug << ", answer " << where.answer;
    return debug;
}

// An absent member (Undefined) and an explicit null are both read quietly as the default; only a
// value of another type draws a warning.
bool isAbsent(const Value& value)
{
    return value.type == Value::Undefined || value.type == Value::Null;
}

// ": <key> should be ...; read as ...", after the place it is about.
void mistyped(QStringList& warnings, QAnyStringView key, const char* what)
{
    // The leading ": " lets the text follow the place prefix directly, e.g. ": office should be
    // true or false; read as false".
    warnings.append(QLatin1String(": ") + key.toString() + QLatin1Char(' ') + QLatin1String(what));
}

// Typed reads that never fail: null or absent gives the default quietly; a
// value of another type gives the default and says so.
QString readString(Value& value, QAnyStringView key, QStringList& warnings)
{
    // The text is moved out, so each Value is read as text at most once.
    if (value.type == Value::String)
        return std::move(value.text);
    if (!isAbsent(value))
        mistyped(warnings, key, "should be text; read as empty");
    return {};
}

qint64 readInteger(const Value& value, QAnyStringView key, QStringList& warnings)
{
    if (value.type == Value::Number) {
        // (JSON numbers beyond 2^53 are only as exact as a double: one just
        // past the range rounds onto its end and reads as that end.)
        if (value.whole)
            return value.integer;
        // A number such as 2.5, or one beyond the 64-bit range, lands here; the message shows the
        // double, e.g. ": review = 2.5 is not a whole 64-bit number; read as 0".
        QString warning;
        QTextStream(&warning) << ": " << key.toString() << " = " << value.real
                              << " is not a whole 64-bit number; read as 0";
        warnings.append(warning);
        return 0;
    }
    if (!isAbsent(value))
        mistyped(warnings, key, "should be a whole number; read as 0");
    return 0;
}

bool readBool(const Value& value, QAnyStringView key, QStringList& warnings)
{
    if (value.type == Value::Bool)
        return value.boolean;
    if (!isAbsent(value))
        mistyped(warnings, key, "should be true or false; read as false");
    return false;
}

// Indexed by PassageMember, so the entries must stay in the enum's order: Name is 0 and "name",
// IsZav is 7 and "isZav".
constexpr QLatin1StringView passageMemberNames[PassageMemberCount] = {
    QLatin1StringView("name"),         QLatin1StringView("text"),  QLatin1StringView("office"),
    QLatin1StringView("pid"),          QLatin1StringView("timer"), QLatin1StringView("review"),
    QLatin1StringView("initialMoney"), QLatin1StringView("isZav"),
};

// Every key of an answer, sorted by key.
const std::vector<LinkKey>& linkKeys()
{
    // Built once, at first use. Text keys carry a pointer to the Link field they fill, presence
    // and integer keys carry the flag they set, and the other kinds are handled by their own case
    // in applyLinkMember.
    static const std::vector<LinkKey> keys = [] {
        std::vector<LinkKey> k;
        auto text = [&k](const char* key, QString Link::*field) {
            k.push_back({QLatin1StringView(key), LinkKey::Text, field});
        };
        auto flag = [&k](const char* key, Link::Flag field) {
            k.push_back({QLatin1StringView(key), LinkKey::Presence, nullptr, field});
        };
        auto other = [&k](const char* key, LinkKey::Kind kind, Link::Flag field = Link::Flag::Count) {
            k.push_back({QLatin1StringView(key), kind, nullptr, field});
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
        // Sorted by name so that linkKey(QStringView) can binary-search the table, and so that the
        // index follows the order in which a walk over a QJsonObject meets its keys.
        std::sort(k.begin(), k.end(), [](const LinkKey& a, const LinkKey& b) { return a.name < b.name; });
        // "name" and "link" get 0 and 1 because linkFromJson applies them before walking. Every
        // other key gets 2 plus its sorted index, so "4KSupport", which sorts before all the
        // lowercase keys, gets order 2.
        for (size_t i = 0; i < k.size(); ++i)
            k[i].order = k[i].name == QLatin1StringView("name")   ? 0
                         : k[i].name == QLatin1StringView("link") ? 1
                                                                  : LinkKey::firstWalkedOrder + int(i);
        return k;
    }();
    return keys;
}

} // namespace

// Arrays and objects keep only their type; a caller that needs an object's "id" or "type" reads
// them from the JSON itself.
Value Value::fromJson(const QJsonValue& json)
{
    Value value;
    switch (json.type()) {
    case QJsonValue::Undefined:
        break;
    case QJsonValue::Null:
        value.type = Null;
        break;
    case QJsonValue::Bool:
        value.type = Bool;
        value.boolean = json.toBool();
        break;
    case QJsonValue::Double: {
        value.type = Number;
        // toInteger() falls back to its argument when the number is not a
        // whole number inside the 64-bit range; two fallbacks tell us so.
        const qint64 a = json.toInteger(0);
        // A whole number in range gives the same result for both fallbacks: 7 gives 7 and 7. For
        // 2.5, toInteger(0) gives 0 and toInteger(1) gives 1, so whole is false and integer stays
        // 0, while real keeps 2.5 for the message.
        value.whole = a == json.toInteger(1);
        value.integer = value.whole ? a : 0;
        value.real = json.toDouble();
        break;
    }
    case QJsonValue::String:
        value.type = String;
        value.text = json.toString();
        break;
    case QJsonValue::Array:
        value.type = Array;
        break;
    case QJsonValue::Object:
        value.type = Object;
        break;
    }
    return value;
}

QLatin1StringView passageMemberName(int member)
{
    // Indexes the table directly, so member must lie between 0 and PassageMemberCount - 1.
    return passageMemberNames[member];
}

int passageMember(QByteArrayView name)
{
    // A linear, case-sensitive scan over the eight names; the size check comes first, so memcmp
    // compares exactly the length of both names.
    for (int member = 0; member < PassageMemberCount; ++member) {
        const QLatin1StringView known = passageMemberNames[member];
        if (name.size() == known.size() && std::memcmp(name.data(), known.data(), size_t(name.size())) == 0)
            return member;
    }
    return -1;
}

void fillPassage(Level& level, Value (&members)[PassageMemberCount], QStringList& warnings)
{
    Value& name = members[Name];
    // A text name is moved straight in. For any other type, readString is called only for its
    // warning, and level.name keeps its default.
    if (name.type == Value::String)
        level.name = std::move(name.text);
    else
        readString(name, u"name", warnings); // says what is wrong with it

    // The fields are read in PassageMember order, so their warnings print in that order.
    level.text = readString(members[Text], u"text", warnings);
    level.office = readBool(members[Office], u"office", warnings);
    // The money, subscribers and stability macros are read from the text as stored, before
    // cleanInPlace rewrites it; a macro the text lacks counts as 0.
    const StoryText::Macros macros = StoryText::readMacros(level.text);
    level.money = macros.money.value_or(0);
    level.subscribers = macros.subscribers.value_or(0);
    level.stability = macros.stability.value_or(0);
    StoryText::cleanInPlace(level.text);
    level.pid = readString(members[Pid], u"pid", warnings);
    const qint64 timer = readInteger(members[Timer], u"timer", warnings);
    // Only a timer of 1 or more sets level.timer; 0, a negative number or a missing member leaves
    // the default. A stored 30 gives 30, or 150 in the sandbox.
    if (timer >= 1)
        level.timer = StoryReader::isSandbox() ? sandboxTimer : timer;
    level.review = readInteger(members[Review], u"review", warnings);
    level.initialMoney = readInteger(members[InitialMoney], u"initialMoney", warnings);
    level.isZav = readBool(members[IsZav], u"isZav", warnings);
}

const LinkKey* linkKey(QStringView key)
{
    const auto& keys = linkKeys();
    // The comparator tells lower_bound when a table entry sorts before the key, and the match is
    // then checked exactly. A key that falls between entries, such as "links", lands on "logotype"
    // and returns nullptr.
    const auto it =
        std::lower_bound(keys.cbegin(), keys.cend(), key,
                         [](const LinkKey& known, QStringView k) { return k.compare(known.name) > 0; });
    return it != keys.cend() && key.compare(it->name) == 0 ? &*it : nullptr;
}

const LinkKey* linkKey(QByteArrayView utf8Key)
{
    // Read for every member of every answer: the keys of each length are
    // compared in full, and only those.
    static const std::vector<std::vector<const LinkKey*>> byLength = [] {
        std::vector<std::vector<const LinkKey*>> lists;
        for (const LinkKey& key : linkKeys()) {
            if (size_t(key.name.size()) >= lists.size())
                lists.resize(size_t(key.name.size()) + 1);
            lists[size_t(key.name.size())].push_back(&key);
        }
        return lists;
    }();
    // A key longer than every known name has no bucket; an empty key finds the empty bucket 0.
    if (size_t(utf8Key.size()) >= byLength.size())
        return nullptr;
    // Only names of the same length are compared, so memcmp covers both in full: a four-byte key
    // is checked against "link", "name" and "shop" only. The table is ASCII, so its Latin-1 bytes
    // equal the UTF-8 bytes of the same key.
    for (const LinkKey* key : byLength[size_t(utf8Key.size())]) {
        if (std::memcmp(key->name.data(), utf8Key.data(), size_t(utf8Key.size())) == 0)
            return key;
    }
    return nullptr;
}

void applyLinkMember(Link& link, const LinkKey& key, Value& value, const Value& id, const Value& type,
                     QStringList& warnings)
{
    switch (key.kind) {
    case LinkKey::Text:
        // The member pointer picks the Link field, e.g. &Link::price for "price".
        link.*key.text = readString(value, key.name, warnings);
        break;
    case LinkKey::Presence:
        // The value is not read at all: "final": false sets the flag just as "final": true does.
        link.setFlag(key.number, 1);
        break;
    case LinkKey::Integer:
        link.setFlag(key.number, readInteger(value, key.name, warnings));
        break;
    case LinkKey::Hiring:
        link.hiring = readBool(value, key.name, warnings);
        break;
    case LinkKey::Venture:
        // The answer is marked as a venture even when the amount is mistyped, in which case the
        // amount is stored as 0.
        link.setIsVenture(1);
        link.setVenture(readInteger(value, key.name, warnings));
        break;
    case LinkKey::CompanyInfo: {
        link.setIsCompany(1);
        link.setCompanyID(readInteger(id, u"company-info.id", warnings));
        // A copy, because readString moves out of a non-const Value and `type` is const.
        Value typeText = type;
        link.companyType = readString(typeText, u"company-info.type", warnings);
        break;
    }
    case LinkKey::Resume: {
        link.setIsResume(1);
        Value typeText = type;
        link.resumeType = readString(typeText, u"resume.type", warnings);
        link.setResumeID(readInteger(id, u"resume.id", warnings));
        break;
    }
    case LinkKey::Investor:
        link.setInvestor(1);
        link.setInvestorID(readInteger(id, u"investor.id", warnings));
        break;
    case LinkKey::Timer: {
        const qint64 timer = readInteger(value, key.name, warnings);
        // Unlike a passage's timer, any present "timer" member sets the answer's timer, 0
        // included; the sandbox replaces it with 150.
        link.setTimer(StoryReader::isSandbox() ? sandboxTimer : timer);
        break;
    }
    case LinkKey::Conditions:
        // Stored one higher than written: conditions 2 becomes 3, and a null or mistyped value,
        // read as 0, becomes 1.
        link.setConditions(Money::add(readInteger(value, key.name, warnings), 1));
        break;
    }
}

QString passagesNotArray()
{
    return QStringLiteral("the story's \"passages\" is not an array; no passages loaded");
}

QString passageNotObject()
{
    return QStringLiteral("a passage is not a JSON object; loaded as an empty passage");
}

QString linksNotArray()
{
    // Starts with ": " to follow the place prefix; answerNotObject has none, so it reads straight
    // on from the answer's index.
    return QStringLiteral(": links should be an array; the passage has no answers");
}

QString answerNotObject()
{
    return QStringLiteral("is not a JSON object; loaded as an empty answer");
}

void report(const QString& passage, int answer, const QStringList& warnings)
{
    // One console line per warning, each after the place; an empty list prints nothing.
    for (const QString& warning : warnings)
        qCWarning(lcStory).noquote() << Where{passage, answer} << warning;
}

} // namespace StoryFields
