#include "StoryDocument.h"

#include "core/StoryReader.h"
#include "core/JSONManager.h"

#include <QFileInfo>
#include <QJsonObject>

namespace StoryTool {

namespace {

// JSONManager explains its own failures on the console; what the author
// needs from us is which file and whether it could be opened at all.
std::optional<QJsonValue> readJson(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("%1: cannot be read").arg(path);
        return std::nullopt;
    }
    const QJsonValue document = JSONManager::readDocument(path);
    if (document.isNull()) {
        *error = QStringLiteral("%1: is not UTF-8 JSON").arg(path);
        return std::nullopt;
    }
    return document;
}

} // namespace

StoryDocument storyFromJson(const QJsonArray& passages)
{
    return StoryDocument{passages, StoryReader::levelsFromPassages(passages)};
}

std::optional<StoryDocument> loadStory(const QString& path, QString* error)
{
    const std::optional<QJsonValue> document = readJson(path, error);
    if (!document)
        return std::nullopt;
    // The game would quietly start with no passages at all; a tool should say
    // that this is not a story rather than report an empty one.
    const QJsonValue passages = document->isObject() ? document->toObject().value(QLatin1String("passages"))
                                                     : QJsonValue(QJsonValue::Undefined);
    if (!passages.isArray()) {
        *error = QStringLiteral("%1: is not a story: it has no \"passages\" array").arg(path);
        return std::nullopt;
    }
    return storyFromJson(passages.toArray());
}

std::optional<StringTable> loadStringTable(const QString& path, QString* error, QStringList* skipped)
{
    const std::optional<QJsonValue> document = readJson(path, error);
    if (!document)
        return std::nullopt;
    if (!document->isObject()) {
        *error = QStringLiteral("%1: is not a string table: it is not a JSON object").arg(path);
        return std::nullopt;
    }
    StringTable table;
    const QJsonObject object = document->toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            table.insert(it.key(), it.value().toString());
        else if (skipped)
            skipped->append(it.key());
    }
    return table;
}

} // namespace StoryTool
