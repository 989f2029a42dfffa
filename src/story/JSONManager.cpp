/*
 * Reads named JSON files from one directory and pulls story passages and biography entries out of
 * them. Every read opens the file anew, checks its bytes as UTF-8, parses them and turns each
 * failure into a logged error and a Null value. Callers therefore test one value for a missing
 * file, bad text, bad JSON, a missing key or an index out of range.
 */
#include "JSONManager.h"

#include "platform/Log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

JSONManager& JSONManager::shared()
{
    // A function-local static, built on the first call and shared by every later one.
    static JSONManager manager;
    return manager;
}

bool JSONManager::isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        // Lead bytes C2 to DF start two-byte forms, E0 to EF three-byte and F0 to F4 four-byte;
        // any other byte from 0x80 up, including C0 and C1, is rejected. For example E0 80 80
        // fails because after E0 the second byte must be at least A0.
        unsigned char lowest = 0x80, highest = 0xBF; // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                lowest = 0xA0; // no overlong forms
            if (c == 0xED)
                highest = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                lowest = 0x90;
            if (c == 0xF4)
                highest = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        // A sequence cut off by the end of the data is invalid.
        if (end - p < length)
            return false;
        if (p[1] < lowest || p[1] > highest)
            return false;
        for (int i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += length;
    }
    return true;
}

QJsonValue JSONManager::parseDocument(const QByteArray& bytes, const QString& what)
{
    if (!isValidUtf8(bytes)) {
        qCCritical(lcStory).noquote() << what << "is not valid UTF-8 text; it is ignored";
        return QJsonValue(QJsonValue::Null);
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qCCritical(lcStory).noquote() << what << "is not JSON:" << error.errorString() << "at offset"
                                      << error.offset;
        return QJsonValue(QJsonValue::Null);
    }
    // Only an object or an array is passed on; any other document gives Null.
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Null);
}

QJsonValue JSONManager::readDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcStory).noquote() << "cannot read" << path << ":" << file.errorString();
        return QJsonValue(QJsonValue::Null);
    }
    return parseDocument(file.readAll(), path);
}

QJsonValue JSONManager::document(const QString& name) const
{
    return readDocument(m_directory + QLatin1Char('/') + name + QStringLiteral(".json"));
}

QJsonValue JSONManager::loadPassages() const
{
    const QJsonValue passages = document(QStringLiteral("Brimvale"))[QLatin1String("passages")];
    // Indexing Null or a non-object yields Undefined; mapping it to Null gives callers the same
    // value whether the file or the key is missing.
    return passages.isUndefined() ? QJsonValue(QJsonValue::Null) : passages;
}

QJsonValue JSONManager::resumes(const QString& type) const
{
    const QJsonValue list = document(QStringLiteral("Biography"))[QLatin1String("Biography")][type];
    return list.isUndefined() ? QJsonValue(QJsonValue::Null) : list;
}

QJsonValue JSONManager::resume(const QString& type, qsizetype index) const
{
    // A negative or too large index, or a list that is not an array, yields Undefined and so Null.
    const QJsonValue entry = resumes(type)[index];
    return entry.isUndefined() ? QJsonValue(QJsonValue::Null) : entry;
}
