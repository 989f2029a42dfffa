#include "KeyValueStore.h"

#include "DataDir.h"
#include "Log.h"

#include <QDateTime>
#include <QFile>
#include <QSettings>

namespace {

const char* statusName(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return "no error";
    case QSettings::AccessError:
        return "access error";
    case QSettings::FormatError:
        return "format error";
    }
    return "unknown error";
}

} // namespace

KeyValueStore& KeyValueStore::shared()
{
    static KeyValueStore store;
    return store;
}

KeyValueStore::KeyValueStore()
{
    open();
}

KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::open()
{
    const QString path = DataDir::filePath(QStringLiteral("settings.ini"));
    // A lock file is filled with its owner's process id as soon as it is
    // made, so an empty one was left by a process killed in between; Qt
    // would only treat it as stale after 30 s, blocking every save until then.
    QFile lock(path + QStringLiteral(".lock"));
    if (lock.exists() && lock.size() == 0 && lock.remove())
        qCWarning(lcStore) << "removed an empty settings lock left by a stopped game";
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (m_settings->status() == QSettings::NoError)
        return;

    // Keep the player's file as it was, then start a clean file from whatever
    // keys could still be read, so later writes neither fail nor warn.
    const QString backup = path + QStringLiteral(".corrupt-") +
                           QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    const bool copied = QFile::copy(path, backup);
    qCCritical(lcStore).noquote() << "the settings file" << path << "could not be read ("
                                  << statusName(m_settings->status()) << "); "
                                  << (copied ? "a copy was kept as " + backup
                                             : QStringLiteral("no copy could be kept"));
    QVariantMap salvaged;
    for (const QString& key : m_settings->allKeys())
        salvaged.insert(key, m_settings->value(key));
    m_settings.reset();
    if (copied)
        QFile::remove(path);
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    for (auto it = salvaged.cbegin(); it != salvaged.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    syncAndCheck(QStringLiteral("the salvaged keys"));
}

void KeyValueStore::reopen()
{
    m_settings.reset();
    open();
}

QString KeyValueStore::fileName() const
{
    return m_settings->fileName();
}

void KeyValueStore::useMemoryOnly()
{
    m_memory.emplace();
}

QVariant KeyValueStore::read(const QString& key) const
{
    if (m_memory)
        return m_memory->value(key);
    return m_settings->value(key);
}

bool KeyValueStore::contains(const QString& key) const
{
    return m_memory ? m_memory->contains(key) : m_settings->contains(key);
}

std::optional<qint64> KeyValueStore::integer(const QString& key) const
{
    const QVariant value = read(key);
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    if (!ok) {
        qCDebug(lcStore) << "key" << key << "does not hold a whole number:" << value;
        return std::nullopt;
    }
    return number;
}

std::optional<QString> KeyValueStore::text(const QString& key) const
{
    const QVariant value = read(key);
    if (!value.isValid())
        return std::nullopt;
    if (!value.canConvert<QString>()) {
        qCDebug(lcStore) << "key" << key << "does not hold text:" << value;
        return std::nullopt;
    }
    return value.toString();
}

std::optional<bool> KeyValueStore::boolean(const QString& key) const
{
    const QVariant value = read(key);
    if (!value.isValid())
        return std::nullopt;
    const QString word = value.toString().trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    qCDebug(lcStore) << "key" << key << "does not hold a Boolean:" << value;
    return std::nullopt;
}

void KeyValueStore::write(const QString& key, const QVariant& value)
{
    if (m_memory) {
        m_memory->insert(key, value);
        return;
    }
    m_settings->setValue(key, value);
    syncAndCheck(key);
}

void KeyValueStore::setInteger(const QString& key, qint64 value)
{
    // Stored as text so the file reads the same whatever Qt's variant rules.
    write(key, QString::number(value));
}

void KeyValueStore::setText(const QString& key, const QString& value)
{
    write(key, value);
}

void KeyValueStore::setBoolean(const QString& key, bool value)
{
    write(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void KeyValueStore::remove(const QString& key)
{
    if (m_memory) {
        m_memory->remove(key);
        return;
    }
    m_settings->remove(key);
    syncAndCheck(key);
}

void KeyValueStore::clear()
{
    if (m_memory) {
        m_memory->clear();
        return;
    }
    m_settings->clear();
    syncAndCheck(QStringLiteral("(all keys)"));
}

void KeyValueStore::syncAndCheck(const QString& what)
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        qCWarning(lcStore).noquote() << "could not save" << what << "to" << m_settings->fileName() << "("
                                     << statusName(m_settings->status()) << ")";
}
