#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

/// The game's JSON documents: the folder they are read from, the
/// candidates' résumés (Biography.json), and the reading and checks every
/// reader of a document shares. The story (Brimvale.json) is read by
/// StoryReader, which takes its path and bytes from here and builds the
/// passages from the bytes without a parsed document.
///
/// Every call reads its document afresh. Whatever goes wrong (a missing file,
/// bytes that are not UTF-8, text that is not JSON) prints a console error
/// and gives the JSON null value, which every caller treats as "nothing".
class JSONManager {
public:
    static JSONManager& shared();

    /// Biography.json ["Biography"][type], or null.
    QJsonValue resumes(const QString& type) const;

    /// The folder the two documents are read from; ":/story" (the bundled
    /// resources) unless a test or tool says otherwise.
    QString documentDirectory() const { return m_directory; }
    void setDocumentDirectory(const QString& directory) { m_directory = directory; }

    /// Where the story document is read from.
    QString storyPath() const { return documentPath(QStringLiteral("Brimvale")); }

    /// Parses a whole document; null (with a console error naming `what`)
    /// when the bytes are not valid UTF-8 or not JSON.
    static QJsonValue parseDocument(const QByteArray& bytes, const QString& what);
    /// Reads and parses a file; null when it cannot be read.
    static QJsonValue readDocument(const QString& path);
    /// Reads a whole file; false (with a console error) when it cannot.
    static bool readFile(const QString& path, QByteArray& bytes);

    static bool isValidUtf8(QByteArrayView bytes);
    /// isValidUtf8, with a console error naming `what` when it is not.
    static bool checkUtf8(QByteArrayView bytes, const QString& what);

private:
    JSONManager() = default;
    QJsonValue document(const QString& name) const;
    QString documentPath(const QString& name) const;

    QString m_directory = QStringLiteral(":/story");
};
