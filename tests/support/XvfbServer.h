#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

/// A virtual X server (Xvfb) of the test's own, on a display number it
/// picks itself among the free ones, stopped when this goes.
class XvfbServer {
public:
    /// Starts `program`, Xvfb's path, with one 1280x1024 screen.
    explicit XvfbServer(const QString& program);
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
