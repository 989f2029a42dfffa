#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

/// How a second copy of the game, turned away by `InstanceLock`, asks the
/// copy already running on the same saved game to bring its window forward,
/// as desktop programs do, instead of leaving the player with a dialog.
///
/// The running copy listens on a local socket of the user and the data
/// folder, which only the user can connect to. The one message it answers
/// is a request to come forward; anything else that arrives is logged and
/// dropped, so nothing sent to the socket can make the game open a file or
/// do anything but show its window.
///
/// `InstanceLock` stays the judge of whether another copy runs: a socket
/// file proves nothing, since a killed copy leaves its file behind.
class InstanceSocket : public QObject {
    Q_OBJECT
public:
    explicit InstanceSocket(QObject* parent = nullptr);
    ~InstanceSocket() override;

    /// Listens at `path`. Only the holder of the data folder's
    /// `InstanceLock` may: a file already at `path` is then known to be left
    /// by a copy that was killed, and is replaced.
    bool listen(const QString& path);
    bool isListening() const { return m_server.isListening(); }
    /// Why listening failed, in plain words.
    QString problem() const { return m_problem; }

    /// Asks the copy listening at `path` to bring its window forward; true
    /// once it has answered that it will, within `timeoutMs` (a copy still
    /// launching answers when its launch is done). While nothing listens it
    /// tries again for `listenGraceMs`, since a copy that has just taken the
    /// lock listens a moment later.
    static bool askToRaise(const QString& path, int timeoutMs = 5000);
    static constexpr int listenGraceMs = 1000;

    /// The socket of the saved game in `dataDir` for the user running the
    /// game: in the user's runtime folder, or in the data folder itself when
    /// there is none.
    static QString pathFor(const QString& dataDir);

    /// The longest message read; a longer one is not a request.
    static constexpr int maximumMessage = 64;

Q_SIGNALS:
    /// Another copy asked for the window.
    void raiseRequested();

private:
    void read(QLocalSocket* socket);

    QLocalServer m_server;
    QString m_problem;
};
