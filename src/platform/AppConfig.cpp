/*
 * Reads a small INI-style settings file into a map from "group/key" to string, and offers typed
 * getters that fall back to defaults with a console warning. shared() reads the file lazily into
 * one static slot, and setShared() can replace it. load() picks the path. fromFile() then checks,
 * in order, that the file exists, is not a folder, fits the size cap and decodes as UTF-8, before
 * fromText() parses it line by line. Any line fromText() cannot parse yields an empty config, so a
 * broken file contributes nothing. Unknown keys are only warned about and left out.
 */
#include "AppConfig.h"

#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <optional>

namespace {

// Every key fromText() stores must be on this list or pass the tier-prefix test in isKnownKey(); a
// key not accepted there is warned about and dropped.
const QStringList& knownKeys()
{
    static const QStringList keys = {
        QStringLiteral("ads/mediationSdkKey"),
        QStringLiteral("ads/testDeviceIds"),
        QStringLiteral("ads/rewardedAdUnit"),
        QStringLiteral("ads/rewarded"),
        QStringLiteral("ads/rewardedLoadSeconds"),
        QStringLiteral("ads/rewardAmount"),
        QStringLiteral("analytics/apiKey"),
        QStringLiteral("analytics/endpoint"),
        QStringLiteral("attribution/developerKey"),
        QStringLiteral("attribution/appStoreId"),
        QStringLiteral("attribution/trackingWaitSeconds"),
        QStringLiteral("social/appId"),
        QStringLiteral("network/initializationUrl"),
        QStringLiteral("network/remoteConfigUrl"),
        QStringLiteral("support/email"),
        QStringLiteral("links/termsOfUse"),
        QStringLiteral("links/privacyPolicy"),
        QStringLiteral("stores/brimvale"),
        QStringLiteral("stores/tidewell"),
        QStringLiteral("stores/marrowick"),
        QStringLiteral("stores/sunfallow"),
    };
    return keys;
}

bool isKnownKey(const QString& key)
{
    static const QString tierPrefix = QStringLiteral("ads/rewardedAdUnit.");
    // "ads/rewardedAdUnit.gold" is accepted, but the bare prefix "ads/rewardedAdUnit." is not,
    // because the key must be longer than the prefix.
    return knownKeys().contains(key) || (key.startsWith(tierPrefix) && key.size() > tierPrefix.size());
}

// A settings file holds a few short lines; anything this big is not one.
constexpr qint64 maxFileBytes = 256 * 1024;

// Stays empty until the first shared() or setShared(). A setShared() made before any shared()
// means the file is never read.
std::optional<AppConfig>& sharedSlot()
{
    static std::optional<AppConfig> slot;
    return slot;
}

} // namespace

const AppConfig& AppConfig::shared()
{
    std::optional<AppConfig>& slot = sharedSlot();
    // Read once. A missing or broken file still stores the empty defaults here, so it is not read
    // again on later calls.
    if (!slot)
        slot = load();
    return *slot;
}

void AppConfig::setShared(const AppConfig& config)
{
    sharedSlot() = config;
}

QString AppConfig::defaultFilePath()
{
    // A set variable wins even when its file does not exist. load() warns about that case, and
    // fromFile() then returns the defaults.
    const QString fromEnvironment = qEnvironmentVariable("BRIMVALE_CONFIG");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("brimvale.conf"));
}

AppConfig AppConfig::load()
{
    const QString path = defaultFilePath();
    // Someone who names a file expects it to be there; the usual place may
    // well hold nothing.
    if (!qEnvironmentVariableIsEmpty("BRIMVALE_CONFIG") && !QFileInfo::exists(path))
        qCWarning(lcApp).noquote() << "no settings file at" << path
                                   << "(BRIMVALE_CONFIG); using the defaults";
    return fromFile(path);
}

AppConfig AppConfig::fromFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing file is not an error: it only logs at debug level and returns the empty defaults.
    if (!info.exists()) {
        qCDebug(lcApp).noquote() << "no settings file at" << path << "; using the defaults";
        return {};
    }
    QFile file(path);
    // A folder is reported as such, because opening it would give a less useful error message.
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        qCCritical(lcApp).noquote() << "the settings file" << path << "cannot be read"
                                    << (info.isDir() ? QStringLiteral("(it is a folder)")
                                                     : file.errorString())
                                    << "; using the defaults";
        return {};
    }
    // The size is checked before readAll(), so an oversized file is never loaded into memory.
    if (file.size() > maxFileBytes) {
        qCCritical(lcApp).noquote() << "the settings file" << path
                                    << "is too large to be one; using the defaults";
        return {};
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Invalid UTF-8, such as a Latin-1 byte like 0xE9 on its own, sets hasError(), and the whole
    // file is then ignored.
    if (decoder.hasError()) {
        qCCritical(lcApp).noquote() << "the settings file" << path << "is not UTF-8 text; using the defaults";
        return {};
    }
    QString error;
    AppConfig config = fromText(text, path, &error);
    // fromText() sets the error only when it returns the empty config, so a non-empty error means
    // no setting from this file is used.
    if (!error.isEmpty())
        qCCritical(lcApp).noquote() << "the settings file" << error << "; using the defaults";
    else
        qCInfo(lcApp).noquote() << "settings read from" << path;
    return config;
}

AppConfig AppConfig::fromText(const QString& text, const QString& origin, QString* error)
{
    QMap<QString, QString> values;
    QString group;
    // Splits on '\n' alone; the '\r' of a CRLF file is removed by trimmed().
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString line = lines[index].trimmed();
        // A byte-order mark is stripped only from the first line; anywhere else it stays part of
        // the line.
        if (index == 0 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        // Comments work only at the start of a line: in "k = v ; note" the "; note" stays in the
        // value.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        const QString where = QStringLiteral("%1, line %2").arg(origin).arg(index + 1);
        if (line.startsWith(QLatin1Char('['))) {
            // "[]" (size 2) is rejected. "[ ]" passes and trims to an empty group, so the keys
            // after it get no group prefix.
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3) {
                if (error)
                    *error = where + QStringLiteral(": a group name must look like [group]");
                return {};
            }
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? QString() : line.left(equals).trimmed();
        // A line without '=' gives an empty name, as does "= x"; both stop the parse with an
        // error.
        if (name.isEmpty()) {
            if (error)
                *error = where + QStringLiteral(": expected key = value");
            return {};
        }
        QString value = line.mid(equals + 1).trimmed();
        // Strips one pair of surrounding double quotes: "\"a b\"" becomes "a b". A lone quote
        // character is kept, and quotes inside the value are not unescaped.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // "[ads]" followed by "rewarded = off" stores "ads/rewarded". A key repeated later in the
        // file replaces the earlier value.
        const QString key = group.isEmpty() ? name : group + QLatin1Char('/') + name;
        // A misspelt key would silently leave a service off; say so.
        if (!isKnownKey(key))
            qCWarning(lcApp).noquote() << where << ": unknown setting" << key << "(ignored)";
        else
            values.insert(key, value);
    }
    return AppConfig(std::move(values));
}

QString AppConfig::value(const QString& key) const
{
    return m_values.value(key);
}

QString AppConfig::adsMediationSdkKey() const
{
    return value(QStringLiteral("ads/mediationSdkKey"));
}

QStringList AppConfig::adsTestDeviceIds() const
{
    QStringList ids;
    // Comma-separated, with blank entries dropped: "a, ,b" gives ["a", "b"].
    for (const QString& id : value(QStringLiteral("ads/testDeviceIds")).split(QLatin1Char(','))) {
        if (!id.trimmed().isEmpty())
            ids.append(id.trimmed());
    }
    return ids;
}

QString AppConfig::rewardedAdUnit(const QString& tier) const
{
    // Tier "gold" first tries "ads/rewardedAdUnit.gold"; an empty or unset tier value falls
    // through to the plain key.
    if (!tier.isEmpty()) {
        const QString forTier = value(QStringLiteral("ads/rewardedAdUnit.") + tier);
        if (!forTier.isEmpty())
            return forTier;
    }
    const QString unit = value(QStringLiteral("ads/rewardedAdUnit"));
    // With nothing configured the game's own house ads play, so a player without an ad
    // network can still earn a card by watching.
    return unit.isEmpty() ? QStringLiteral("house") : unit;
}

bool AppConfig::rewardedAdsEnabled() const
{
    // Lowercased first, so "Off" turns them off. The empty string (unset) is on the on-list, so
    // only a word on neither list is warned about. That warning repeats on every call.
    const QString text = value(QStringLiteral("ads/rewarded")).toLower();
    static const QStringList off = {QStringLiteral("off"), QStringLiteral("false"), QStringLiteral("no"),
                                    QStringLiteral("0")};
    static const QStringList on = {QString(), QStringLiteral("on"), QStringLiteral("true"),
                                   QStringLiteral("yes"), QStringLiteral("1")};
    if (off.contains(text))
        return false;
    if (!on.contains(text))
        qCWarning(lcApp).noquote() << "ads/rewarded is neither on nor off:" << text
                                   << "; rewarded ads stay on";
    return true;
}

double AppConfig::rewardedLoadSeconds() const
{
    const QString text = value(QStringLiteral("ads/rewardedLoadSeconds"));
    if (text.isEmpty())
        return defaultRewardedLoadSeconds;
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // A NaN fails both comparisons and is rejected as well. "45" gives 1.0 with a warning, while
    // "2.5" gives 2.5.
    if (!ok || !(seconds >= 0 && seconds <= maxRewardedLoadSeconds)) {
        qCWarning(lcApp).noquote() << "ads/rewardedLoadSeconds is not a number of seconds from 0 to"
                                   << maxRewardedLoadSeconds << ":" << text << "; using"
                                   << defaultRewardedLoadSeconds;
        return defaultRewardedLoadSeconds;
    }
    return seconds;
}

qint64 AppConfig::rewardAmount() const
{
    const QString text = value(QStringLiteral("ads/rewardAmount"));
    if (text.isEmpty())
        return defaultRewardAmount;
    bool ok = false;
    // "1.5" fails toLongLong() and gives the default 1, while "-3" parses and is clamped to 0
    // below.
    const qint64 amount = text.toLongLong(&ok);
    if (!ok) {
        qCWarning(lcApp).noquote() << "ads/rewardAmount is not a whole number:" << text << "; using"
                                   << defaultRewardAmount;
        return defaultRewardAmount;
    }
    return qMax<qint64>(0, amount);
}

QString AppConfig::analyticsApiKey() const
{
    return value(QStringLiteral("analytics/apiKey"));
}

QString AppConfig::analyticsEndpoint() const
{
    return value(QStringLiteral("analytics/endpoint"));
}

QString AppConfig::attributionDeveloperKey() const
{
    return value(QStringLiteral("attribution/developerKey"));
}

QString AppConfig::attributionAppStoreId() const
{
    return value(QStringLiteral("attribution/appStoreId"));
}

int AppConfig::attributionTrackingWaitSeconds() const
{
    const QString text = value(QStringLiteral("attribution/trackingWaitSeconds"));
    if (text.isEmpty())
        return defaultTrackingWaitSeconds;
    bool ok = false;
    // "abc" or "-5" gives 60 with a warning, and "0" is accepted.
    const int seconds = text.toInt(&ok);
    if (!ok || seconds < 0) {
        qCWarning(lcApp).noquote() << "attribution/trackingWaitSeconds is not a whole number of seconds:"
                                   << text << "; using" << defaultTrackingWaitSeconds;
        return defaultTrackingWaitSeconds;
    }
    return seconds;
}

QString AppConfig::socialAppId() const
{
    return value(QStringLiteral("social/appId"));
}

QString AppConfig::initializationUrl() const
{
    return value(QStringLiteral("network/initializationUrl"));
}

QString AppConfig::remoteConfigUrl() const
{
    return value(QStringLiteral("network/remoteConfigUrl"));
}

QString AppConfig::supportEmail() const
{
    return value(QStringLiteral("support/email"));
}

QString AppConfig::storeUrl(const QString& store) const
{
    // Only the four "stores/..." keys on the known list can be stored, so any other store name
    // returns empty.
    return value(QStringLiteral("stores/") + store);
}
