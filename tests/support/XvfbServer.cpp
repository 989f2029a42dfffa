/*
 * Starts Xvfb, waits for it to print its display number, and stops it on destruction: a polite
 * terminate first, then a kill if it lingers.
 */
#include "XvfbServer.h"

#include <QtTest>

XvfbServer::XvfbServer(const QString& program, const QStringList& options)
{
    // It writes the number it took to its standard output.
    m_server.start(program, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                        QStringLiteral("1280x1024x24")} +
                                options);
    QByteArray number;
    // Output may arrive in pieces, so it accumulates until a newline; after 30 seconds without
    // one, the name stays empty.
    if (!QTest::qWaitFor([&] { return (number += m_server.readAllStandardOutput()).contains('\n'); }, 30000))
        return;
    // A reply of "3\n" trims to "3", giving ":3".
    m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

XvfbServer::~XvfbServer()
{
    m_server.terminate();
    if (!m_server.waitForFinished(10000))
        m_server.kill();
    // Reaps the process after a kill.
    m_server.waitForFinished();
}
