/*
 * Fills StorageManager's passage list from the story file, either at once or deferred. readLater
 * hands loadLevels to StorageManager as the pending reader, so the file is read at the first use
 * of the passages or when readIfPending runs. loadLevels reads the file's bytes and leaves the
 * parsing to StoryStreamReader. levelsFromPassages, levelFromJson and linkFromJson build the same
 * passages from an already parsed QJsonValue, applying the StoryFields rules member by member, so
 * both paths share their defaults and console messages.
 */
#include "core/StoryReader.h"

#include "core/JSONManager.h"
#include "core/StorageManager.h"
#include "core/StoryFields.h"
#include "core/StoryStreamReader.h"
#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonObject>

StoryReader& StoryReader::shared()
{
    static StoryReader reader;
    return reader;
}

void StoryReader::loadLevels()
{
    // A second call appends to the passages already loaded rather than replacing them, hence the
    // warning.
    QList<Level>& levels = StorageManager::shared().levels();
    if (!levels.isEmpty())
        qCWarning(lcStory) << "loadLevels called again; passages are appended to the" << levels.size()
                           << "already loaded";
    // Straight from the bytes: a parsed document would cost as much again as
    // the passages built from it.
    const QString path = JSONManager::shared().storyPath();
    QByteArray bytes;
    // If the file cannot be read, nothing is appended, and the count logged is whatever was
    // already there.
    if (JSONManager::readFile(path, bytes))
        levels.append(StoryStreamReader::read(bytes, path));
    qCInfo(lcStory) << "story loaded:" << levels.size() << "passages";
}

QList<Level> StoryReader::levelsFromPassages(const QJsonValue& passages)
{
    QList<Level> levels;
    if (!passages.isArray()) {
        // A missing or null "passages" yields no passages quietly; any other non-array is reported
        // as critical.
        if (!passages.isNull() && !passages.isUndefined())
            qCCritical(lcStory).noquote() << StoryFields::passagesNotArray();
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
    using namespace StoryFields;
    Level level;
    if (!passage.isObject()) {
        // No name is known yet, so this message carries no place.
        qCWarning(lcStory).noquote() << passageNotObject();
        return level;
    }
    // The known members looked up by name: a lookup compares the stored key
    // in place, where walking the members would copy every key into a string.
    const QJsonObject object = passage.toObject();
    Value members[PassageMemberCount];
    for (int member = 0; member < PassageMemberCount; ++member)
        members[member] = Value::fromJson(object.value(passageMemberName(member)));
    QStringList warnings;
    fillPassage(level, members, warnings);
    // The passage's own warnings print before any of its answers' warnings, under its name, or
    // under an empty one when it has none.
    report(level.name, -1, warnings);

    const QJsonValue links = object.value(QLatin1StringView("links"));
    if (links.isArray()) {
        const QJsonArray array = links.toArray();
        level.links.reserve(array.size());
        int index = 0;
        for (const QJsonValue& link : array)
            level.links.append(linkFromJson(link, level.name, index++));
    } else if (!links.isUndefined() && !links.isNull()) {
        report(level.name, -1, {linksNotArray()});
    }
    return level;
}

Link StoryReader::linkFromJson(const QJsonValue& value, const QString& passageName, int index)
{
    using namespace StoryFields;
    Link link;
    if (!value.isObject()) {
        report(passageName, index, {answerNotObject()});
        return link;
    }
    const QJsonObject object = value.toObject();
    QStringList warnings;
    const auto apply = [&](const LinkKey& key, const QJsonValue& json) {
        Value member = Value::fromJson(json);
        if (key.readsIdAndType()) {
            // QJsonValue's operator[] yields Undefined on a non-object, so a "company-info",
            // "resume" or "investor" that is not an object reads its id and type as defaults,
            // quietly.
            applyLinkMember(link, key, member, Value::fromJson(json[QLatin1StringView("id")]),
                            Value::fromJson(json[QLatin1StringView("type")]), warnings);
        } else {
            applyLinkMember(link, key, member, {}, {}, warnings);
        }
    };
    // Nearly every answer holds a name and a target and little else: those
    // two are looked up, and the members are walked only when there are more.
    static constexpr QStringView nameKey(u"name");
    static constexpr QStringView targetKey(u"link");
    qsizetype known = 0;
    // Both keys are in the table, so linkKey never returns nullptr here, and applying them first
    // matches their orders 0 and 1.
    for (const QStringView key : {nameKey, targetKey}) {
        if (const QJsonValue v = object.value(key); !v.isUndefined()) {
            apply(*linkKey(key), v);
            ++known;
        }
    }
    // With only these two present, e.g. {"name": …, "link": …}, known is 2 and the walk is
    // skipped. A third key such as "final" makes the sizes differ, and the walk applies it while
    // skipping the two already done.
    if (object.size() != known) {
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const QString name = it.key();
            if (name == nameKey || name == targetKey)
                continue;
            // Keys that answers do not have are ignored without a message.
            if (const LinkKey* key = linkKey(name))
                apply(*key, it.value());
        }
    }
    report(passageName, index, warnings);
    return link;
}

void StoryReader::readLater()
{
    // Only stores the reader; nothing is read until the passages are first used or readIfPending
    // runs.
    StorageManager::shared().setLevelsReader([] { shared().loadLevels(); });
}

void StoryReader::readIfPending()
{
    StorageManager::shared().readPendingLevels();
}
