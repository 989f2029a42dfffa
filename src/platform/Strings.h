#pragma once

#include <QHash>
#include <QString>

/// The game's string table ("Localizable"): interface texts, and the names of
/// the passages the story jumps to.
///
/// The bundled table is `:/strings/Localizable.json`, a JSON object of key to
/// text. A key the table lacks reads as "**key**", so a missing text is easy
/// to spot on screen and a missing passage name names no passage.
namespace Strings {

QString localized(const QString& key);

/// Lookup in the default table with a fallback of our own; the alert's "Ok"
/// uses it so that a missing entry still reads "Ok".
QString localized(const QString& key, const QString& fallback);

/// Fills the first "%@" placeholder of `format` with `argument`; any further
/// "%@" stays as it is. Text that comes from data (the story, the string
/// table) is only ever filled through this, never used as a printf or
/// QString::arg format, so stray '%' signs in data stay harmless.
QString fill(const QString& format, const QString& argument);

/// The marker that `fill` replaces.
inline constexpr QStringView placeholder = u"%@";

/// Replaces the table (tests and tools). Returns false, keeping an empty
/// table, when the file cannot be read or is not a JSON object.
bool loadTable(const QString& path);
void setTable(const QHash<QString, QString>& table);
/// Goes back to the bundled table.
void useBundledTable();

} // namespace Strings
