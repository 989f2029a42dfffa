#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

/// The remote switch checked at every launch: the initialisation document at
/// `network/initializationUrl`. When it says {"brimvale": true}, the game was
/// switched off remotely and the app stops; anything else, including any
/// failure to get or read the document, lets the game run.
class RemoteSwitch : public QObject {
    Q_OBJECT
public:
    /// Ends the app with an exit code.
    using TerminateHook = std::function<void(int code)>;

    static RemoteSwitch& shared();

    /// A manager of its own (tests); the app uses shared().
    explicit RemoteSwitch(QObject* parent = nullptr);

    /// Downloads the document from the configured address. Nothing happens
    /// when the address is empty, malformed, or neither https nor http to
    /// this machine.
    void fetchInitialization();
    /// The same for one address; returns whether a download started. Every
    /// call starts its own download.
    bool fetchInitialization(const QString& address);

    /// Acts on a downloaded document: only a JSON object whose "brimvale" is
    /// the Boolean true stops the app.
    void onDidLoadInitialization(const std::optional<QByteArray>& body, const QString& error);

    /// Default: QCoreApplication::exit(exitCode).
    void setTerminateHook(TerminateHook hook) { m_terminate = std::move(hook); }
    /// Downloads started and not yet over.
    int downloadsInFlight() const { return m_inFlight; }

    static constexpr int exitCode = 3;
    static constexpr qint64 maxDocumentBytes = 64 * 1024;
    static constexpr int timeoutMs = 10'000;

private:
    void terminate();

    TerminateHook m_terminate;
    int m_inFlight = 0;
    bool m_terminating = false;
};
