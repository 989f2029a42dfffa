#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

/// A virtual X server (Xvfb) of the test's own, on a display number it
/// picks itself among the free ones, stopped when this goes.
class XvfbServer {
public:
    /// Starts `program`, Xvfb's path, with one 1280x1024 screen and the
    /// server's `options` ("-auth", a cookie file).
    explicit XvfbServer(const QString& program, const QStringList& options = {});
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    /// The display's name (":3"); empty when the server did not start.
    QString name() const { return m_name; }
    /// What the server said, for a failure's message.
    QByteArray output() { return m_server.readAll(); }

private:
    QProcess m_server;
    QString m_name;
};
