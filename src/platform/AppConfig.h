#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

/// The app's service settings: every service key and address, read from
/// `brimvale.conf` (INI) in the per-user configuration folder, or from the
/// file named by `$BRIMVALE_CONFIG`. Every setting is empty by default, and an
/// empty address means that request is never made; docs/settings.md lists
/// them all.
///
/// A file that cannot be read or parsed is reported on the console and
/// ignored as a whole: half a configuration is worse than none.
class AppConfig {
public:
    /// Empty: every setting at its default.
    AppConfig() = default;

    /// The configuration of this run, read on first use.
    static const AppConfig& shared();
    /// Replaces the configuration of this run (tests, or a reload).
    static void setShared(const AppConfig& config);

    /// Reads the file that applies to this run (see defaultFilePath()).
    static AppConfig load();
    /// Reads one file; a missing file gives the defaults quietly, a broken
    /// or unreadable one gives the defaults and a console error.
    static AppConfig fromFile(const QString& path);
    /// Parses INI text; `origin` only names it in messages. Gives the
    /// defaults, with `*error` set, when a line cannot be parsed.
    static AppConfig fromText(const QString& text, const QString& origin, QString* error = nullptr);

    /// `$BRIMVALE_CONFIG` when set, else brimvale.conf in the per-user
    /// configuration folder.
    static QString defaultFilePath();

    /// A raw setting ("group/key"), trimmed; empty when not set.
    QString value(const QString& key) const;
    bool isEmpty() const { return m_values.isEmpty(); }

    QString adsMediationSdkKey() const;
    QStringList adsTestDeviceIds() const;
    /// The rewarded ad unit; a tier asks for `ads/rewardedAdUnit.<tier>`
    /// first and falls back to the plain one.
    QString rewardedAdUnit(const QString& tier = {}) const;
    /// Rewarded ads are on unless `ads/rewarded` says "off" (or "false",
    /// "no", "0"); any other word is reported and leaves them on.
    bool rewardedAdsEnabled() const;
    /// Seconds a rewarded ad takes to load (`ads/rewardedLoadSeconds`; 1 when
    /// unset or not a number from 0 to 30).
    double rewardedLoadSeconds() const;
    /// What a watched rewarded ad earns (`ads/rewardAmount`; 1 when unset or
    /// not a whole number, 0 for a number below 0).
    qint64 rewardAmount() const;
    QString analyticsApiKey() const;
    QString analyticsEndpoint() const;
    QString attributionDeveloperKey() const;
    QString attributionAppStoreId() const;
    /// Seconds the attribution client waits for a tracking answer (60 when
    /// unset or not a whole number >= 0).
    int attributionTrackingWaitSeconds() const;
    QString socialAppId() const;
    QString initializationUrl() const;
    QString remoteConfigUrl() const;
    QString supportEmail() const;
    /// A store page: "brimvale" (this game, for the review prompt),
    /// "tidewell", "marrowick" or "sunfallow".
    QString storeUrl(const QString& store) const;

    static constexpr int defaultTrackingWaitSeconds = 60;
    static constexpr double defaultRewardedLoadSeconds = 1.0;
    static constexpr double maxRewardedLoadSeconds = 30.0;
    static constexpr qint64 defaultRewardAmount = 1;

private:
    explicit AppConfig(QMap<QString, QString> values) : m_values(std::move(values)) {}

    QMap<QString, QString> m_values;
};
