/*
 * Holds the game's string table and looks texts up in it. The table lives in one static optional:
 * the first lookup reads the bundled resource, and loadTable, setTable and useBundledTable replace
 * or clear it. After a clear, the next lookup reads the bundled file again. A missing key gives
 * the fallback, and fill puts the argument only in place of the first placeholder.
 */
#include "Strings.h"

#include "Log.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace Strings {
namespace {

struct Table {
    std::optional<QHash<QString, QString>> entries;
};

Table& table()
{
    static Table t;
    return t;
}

QHash<QString, QString> readTable(const QString& path, bool* ok)
{
    QHash<QString, QString> entries;
    *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcStrings) << "cannot open the string table" << path << file.errorString();
        // An unopenable file gives an empty table with ok false; callers store it all the same, so
        // every lookup then falls back.
        return entries;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCCritical(lcStrings) << "the string table" << path << "is not a JSON object:"
                              << (error.error != QJsonParseError::NoError ? error.errorString()
                                                                           : QStringLiteral("wrong type"));
        return entries;
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            qCWarning(lcStrings) << "string table entry" << it.key() << "is not text; ignored";
            // A non-text value is skipped; the other entries still load and ok stays true.
            continue;
        }
        entries.insert(it.key(), it.value().toString());
    }
    *ok = true;
    return entries;
}

const QHash<QString, QString>& entries()
{
    Table& t = table();
    // A bundled table that failed to read is stored empty and not read again until useBundledTable
    // clears it.
    if (!t.entries) {
        bool ok = false;
        t.entries = readTable(QStringLiteral(":/strings/Localizable.json"), &ok);
    }
    return *t.entries;
}

} // namespace

QString localized(const QString& key)
{
    // Example: a missing key "title" reads as "**title**".
    return localized(key, QStringLiteral("**") + key + QStringLiteral("**"));
}

QString localized(const QString& key, const QString& fallback)
{
    const auto& table = entries();
    const auto it = table.constFind(key);
    return it == table.cend() ? fallback : it.value();
}

QString fill(const QString& format, const QString& argument)
{
    const qsizetype at = format.indexOf(placeholder);
    if (at < 0)
        return format;
    QString result = format;
    // Replacing by position touches one placeholder only: fill("%@ of %@", "Two") gives "Two of
    // %@".
    result.replace(at, placeholder.size(), argument);
    return result;
}

bool loadTable(const QString& path)
{
    bool ok = false;
    // Stored even when reading fails, so the old table is gone either way.
    table().entries = readTable(path, &ok);
    return ok;
}

void setTable(const QHash<QString, QString>& entries)
{
    table().entries = entries;
}

void useBundledTable()
{
    table().entries.reset();
}

} // namespace Strings
