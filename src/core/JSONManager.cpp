/*
 * Reads the game's JSON documents from a configurable folder through one shared instance.
 * readDocument reads the file's bytes, checks that they are UTF-8, and then parses them. Each
 * failure logs under lcStory and yields JSON null, and a document whose top level is neither an
 * object nor an array is null too. resumes builds the Biography path and indexes into the parsed
 * result.
 */
#include "core/JSONManager.h"

#include "platform/Log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

JSONManager& JSONManager::shared()
{
    // Built on first call and kept for the program's life, so setDocumentDirectory affects every
    // later read.
    static JSONManager manager;
    return manager;
}

bool JSONManager::isValidUtf8(QByteArrayView bytes)
{
    // Rejects overlong forms, surrogates and anything above U+10FFFF.
    return bytes.isValidUtf8();
}

bool JSONManager::checkUtf8(QByteArrayView bytes, const QString& what)
{
    if (isValidUtf8(bytes))
        return true;
    qCCritical(lcStory).noquote() << what << "is not valid UTF-8 text; it is ignored";
    return false;
}

QJsonValue JSONManager::parseDocument(const QByteArray& bytes, const QString& what)
{
    // UTF-8 is checked before parsing, so invalid bytes are reported as such rather than as a
    // parse error.
    if (!checkUtf8(bytes, what))
        return QJsonValue(QJsonValue::Null);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qCCritical(lcStory).noquote() << what << "is not JSON:" << error.errorString() << "at offset"
                                      << error.offset;
        return QJsonValue(QJsonValue::Null);
    }
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Null);
}

bool JSONManager::readFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcStory).noquote() << "cannot read" << path << ":" << file.errorString();
        return false;
    }
    bytes = file.readAll();
    return true;
}

QJsonValue JSONManager::readDocument(const QString& path)
{
    QByteArray bytes;
    if (!readFile(path, bytes))
        return QJsonValue(QJsonValue::Null);
    return parseDocument(bytes, path);
}

QString JSONManager::documentPath(const QString& name) const
{
    // With the default folder, the name "Biography" gives ":/story/Biography.json".
    return m_directory + QLatin1Char('/') + name + QStringLiteral(".json");
}

QJsonValue JSONManager::document(const QString& name) const
{
    return readDocument(documentPath(name));
}

QJsonValue JSONManager::resumes(const QString& type) const
{
    const QJsonValue list = document(QStringLiteral("Biography"))[QLatin1String("Biography")][type];
    // Indexing a null document or a missing key gives undefined; it is turned into null, so
    // callers see the same "nothing" as for a failed read.
    return list.isUndefined() ? QJsonValue(QJsonValue::Null) : list;
}
