#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QIODevice;

/// Reads the `settings.ini` that earlier versions of the game saved into.
///
/// The file is read one line at a time, and each line stands alone: a
/// damaged line (an unterminated quote, no "=", text that is not UTF-8, a
/// line too long to be ours) is skipped with a reason and never swallows the
/// lines after it, unlike Qt's own INI reader, which carries a quote on into
/// the following lines. Values keep QSettings' escapes and quoting. Whatever
/// the file's size, only what the game could have stored is kept in memory.
namespace LegacySettings {

struct Result {
    /// Keys in file order, with their values typed by `typed()`. A key that
    /// comes twice keeps its last value.
    QList<QPair<QString, QVariant>> values;
    /// Damaged lines skipped, and the first few of them with the reason
    /// ("line 12: unterminated quote"); a file of garbage has millions.
    int damaged = 0;
    QStringList samples;
    /// Lines with keys beyond what the game ever stores (`maxKeys`,
    /// `maxValueBytes`): left out, though nothing is wrong with them.
    int beyondLimit = 0;
    bool opened = false;
};

/// A line longer than this is no line the game wrote.
inline constexpr qsizetype maxLineBytes = 64 * 1024;
/// More keys than this are no file the game wrote; the rest is skipped.
inline constexpr int maxKeys = 10'000;
/// Nor more text than this in all the values together.
inline constexpr qsizetype maxValueBytes = 4 * 1024 * 1024;
/// Damaged lines kept in `samples`.
inline constexpr int sampleLines = 5;

Result read(const QString& path);
Result read(QIODevice& device);

/// The value QSettings would read for the text after "=" of one line, or
/// none (with `why` set) when the line is damaged.
std::optional<QString> unescapedValue(QByteArrayView raw, QString* why);

/// Old files hold every value as text; the stored type is read back from it:
/// a whole number written the way the game writes numbers, "true"/"false",
/// or else text. Nothing is lost: every reader turns these back into the
/// same text.
QVariant typed(const QString& text);

} // namespace LegacySettings
