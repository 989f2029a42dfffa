#include "InstanceSocket.h"

#include "platform/Log.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include <unistd.h>

namespace {

// One line each way; the answer tells the asking copy that it may leave.
constexpr char request[] = "raise\n";
constexpr char answer[] = "raised\n";

} // namespace

InstanceSocket::InstanceSocket(QObject* parent) : QObject(parent)
{
    // Only this user may connect: Qt makes the socket file in a private
    // folder with the owner's permissions alone, then moves it into place.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
            if (socket->bytesAvailable() > 0)
                read(socket);
        }
    });
}

InstanceSocket::~InstanceSocket() = default; // closing the server removes its file

bool InstanceSocket::listen(const QString& path)
{
    m_problem.clear();
    if (m_server.listen(path))
        return true;
    if (m_server.serverError() == QAbstractSocket::AddressInUseError) {
        // The caller holds the lock, so no copy listens here: the file is a
        // killed copy's.
        QLocalServer::removeServer(path);
        if (m_server.listen(path))
            return true;
    }
    m_problem = m_server.errorString();
    return false;
}

void InstanceSocket::read(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() <= maximumMessage)
            return; // the rest is on its way
    } else if (socket->readLine(maximumMessage + 1) == request) {
        qCInfo(lcServices) << "another copy of the game asked for the window";
        Q_EMIT raiseRequested();
        socket->write(answer);
        socket->disconnectFromServer(); // once the answer is out
        return;
    }
    // What it said is not shown: it came from outside the game.
    qCWarning(lcServices) << "ignored a message on the game's socket that is not a request for the window";
    socket->abort();
    socket->deleteLater();
}

bool InstanceSocket::askToRaise(const QString& path, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The running copy listens right after it takes the lock; one that does
    // not listen by then never will (an older game, say), and the player is
    // told at once.
    const QDeadlineTimer listenDeadline(std::min(timeoutMs, listenGraceMs));
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(request);
            while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState &&
                   socket.waitForReadyRead(int(deadline.remainingTime()))) {
            }
            return socket.canReadLine() && socket.readLine(maximumMessage + 1) == answer;
        }
        const QLocalSocket::LocalSocketError error = socket.error();
        const bool nobodyYet =
            error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        if (!nobodyYet || listenDeadline.hasExpired())
            return false;
        QThread::msleep(std::min<qint64>(50, listenDeadline.remainingTime()));
    }
}

QString InstanceSocket::pathFor(const QString& dataDir)
{
    QString folder = QFileInfo(dataDir).canonicalFilePath();
    if (folder.isEmpty())
        folder = QDir::cleanPath(QDir(dataDir).absolutePath());
    // The session's runtime folder is the user's alone (Qt makes one, private,
    // when the session names none).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QDir(folder).filePath(QStringLiteral("brimvale.socket"));
    // Short, as a socket's path must be (about a hundred bytes), and one per
    // user and saved game.
    const QByteArray key = QByteArray::number(qint64(::getuid())) + '\n' + folder.toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return QDir(runtime).filePath(QStringLiteral("brimvale-%1.socket").arg(QString::fromLatin1(hash)));
}
