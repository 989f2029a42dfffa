#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

/// The per-user key-value store: `settings.ini` in the data folder.
///
/// Every write is synced to disk before it returns. QSettings writes the INI
/// file through a temporary file and a rename, so a process killed at any
/// moment leaves either the old file or the new one, never a torn one; at
/// most the write in flight is lost. A file that cannot be parsed is copied
/// aside (settings.ini.corrupt-<time>) before anything is written over it.
class KeyValueStore {
public:
    static KeyValueStore& shared();

    bool contains(const QString& key) const;
    /// The stored whole number; none when absent or not a clean 64-bit integer.
    std::optional<qint64> integer(const QString& key) const;
    std::optional<QString> text(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;

    void setInteger(const QString& key, qint64 value);
    void setText(const QString& key, const QString& value);
    void setBoolean(const QString& key, bool value);
    void remove(const QString& key);

    QString fileName() const;

    /// Opens the store again from the current data folder. Tests use it after
    /// pointing BRIMVALE_DATA_DIR somewhere else.
    void reopen();
    /// Removes every key (tests only).
    void clear();

    /// Keeps every value in memory only, starting empty, and never touches
    /// the file: for tools that play thousands of simulated games. There is
    /// no way back within the process.
    void useMemoryOnly();

    ~KeyValueStore();

private:
    KeyValueStore();
    void open();
    void write(const QString& key, const QVariant& value);
    void syncAndCheck(const QString& what);

    QVariant read(const QString& key) const;

    std::unique_ptr<QSettings> m_settings;
    std::optional<QHash<QString, QVariant>> m_memory;
};
