/*
 * Checks the string table: lookups of keys that are present and absent, filling the one
 * placeholder, and loading table files that are broken or hold values that are not text. The
 * cleanup slot goes back to the bundled table after every test function, so a table set with
 * setTable or loadTable never carries over into the next test.
 */
#include "TestSupport.h"
#include "platform/Strings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestStrings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Strings::useBundledTable(); }
    void missingKeyFallsBack();
    void okFallsBackToOk();
    void fill_data();
    void fill();
    void brokenTableFallsBackEverywhere_data();
    void brokenTableFallsBackEverywhere();
    void bundledFormatsHoldOnePlaceholder();
};

void TestStrings::missingKeyFallsBack()
{
    // A key missing from the table comes back wrapped in double asterisks, so it shows on screen
    // instead of as empty text. A key that is present gives its bundled text.
    QCOMPARE(Strings::localized(QStringLiteral("no_such_key")), QStringLiteral("**no_such_key**"));
    QCOMPARE(Strings::localized(QStringLiteral("beginning")), QStringLiteral("Start of the way"));
}

void TestStrings::okFallsBackToOk()
{
    // An empty table makes even bundled keys missing. The call with a second argument gives "Ok",
    // and the call without one gives the asterisk form.
    Strings::setTable({});
    QCOMPARE(Strings::localized(QStringLiteral("Ok"), QStringLiteral("Ok")), QStringLiteral("Ok"));
    QCOMPARE(Strings::localized(QStringLiteral("next")), QStringLiteral("**next**"));
}

void TestStrings::fill_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("result");
    QTest::newRow("one") << "Buy for %@" << "$5,000" << "Buy for $5,000";
    // Only the first %@ is replaced, and the second stays as written.
    QTest::newRow("only the first") << "%@ and %@" << "x" << "x and %@";
    QTest::newRow("none") << "No placeholder" << "x" << "No placeholder";
    // Only %@ counts as a placeholder. A bare %, %s, %d and %1 pass through untouched. Here the
    // argument is itself "%@".
    QTest::newRow("printf-like stays") << "100% %s %d %1 %@" << "%@" << "100% %s %d %1 %@";
    // The inserted argument is not scanned again, so putting "%1 %@" into "%@!" gives "%1 %@!"
    // with no second substitution.
    QTest::newRow("argument not re-read") << "%@!" << "%1 %@" << "%1 %@!";
    QTest::newRow("empty format") << "" << "x" << "";
}

void TestStrings::fill()
{
    QFETCH(QString, format);
    QFETCH(QString, argument);
    QFETCH(QString, result);
    QCOMPARE(Strings::fill(format, argument), result);
}

void TestStrings::brokenTableFallsBackEverywhere_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row is a file that loadTable must refuse: text that is not JSON, a JSON array instead
    // of an object, and an empty file.
    QTest::newRow("not JSON") << QByteArray("beginning = Start");
    QTest::newRow("an array") << QByteArray(R"(["beginning"])");
    QTest::newRow("empty") << QByteArray();
}

void TestStrings::brokenTableFallsBackEverywhere()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Localizable.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // ignoreMessage both expects and silences the critical message. The test fails if loadTable
    // never logs it.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("string table")));
    QVERIFY(!Strings::loadTable(path));
    // After a failed load even the bundled key "beginning" gives the asterisk form, so the bundled
    // table is not kept in place.
    QCOMPARE(Strings::localized(QStringLiteral("beginning")), QStringLiteral("**beginning**"));
}

void TestStrings::bundledFormatsHoldOnePlaceholder()
{
    // These bundled formats must hold exactly one placeholder each, because fill replaces only the
    // first.
    for (const char* key : {"minutes", "hour", "hours", "buyFor"}) {
        const QString text = Strings::localized(QString::fromLatin1(key));
        QCOMPARE(text.count(Strings::placeholder), 1);
    }
    // A value that is not text is dropped with a warning, the rest still reads.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"a": 5, "b": "bee"})");
    file.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not text")));
    // Dropping the numeric "a" with a warning does not fail the load. loadTable still returns true
    // and keeps "b".
    QVERIFY(Strings::loadTable(path));
    QCOMPARE(Strings::localized(QStringLiteral("a")), QStringLiteral("**a**"));
    QCOMPARE(Strings::localized(QStringLiteral("b")), QStringLiteral("bee"));
}

QTEST_GUILESS_MAIN(TestStrings)
#include "tst_strings.moc"
