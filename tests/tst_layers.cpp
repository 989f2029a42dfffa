// The layer check (tools/check-layers.cmake) on small trees of its own: an
// include that goes up fails it, in quotes or in angle brackets, and a tree
// whose includes all go down passes, Qt's and the system's headers included.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Tree = QMap<QString, QByteArray>;

/// Files whose every include goes down or out of our folders.
Tree cleanTree()
{
    // The passing tree mixes include forms: a bare quoted name in the same folder, the same header
    // both quoted and in angle brackets, no space after #include, spaces around the #, a
    // commented-out include that must be ignored, and Qt and system headers. Going by what passes,
    // core may include platform and widgets may include core and platform.
    return {
        {"platform/Log.h", "#pragma once\n#include <QLoggingCategory>\n"},
        {"core/Money.h", "#pragma once\n#include <cstdint>\n"},
        {"core/Game.h", "#pragma once\n"
                        "#include \"Money.h\"\n"
                        "#include \"platform/Log.h\"\n"
                        "#include <platform/Log.h>\n"
                        "#include <QObject>\n"
                        "#include <QtCore/QString>\n"
                        "#include <sys/types.h>\n"
                        "#include <vector>\n"},
        {"widgets/Badge.h", "#pragma once\n#include <QWidget>\n"},
        {"widgets/Badge.cpp", "#include \"widgets/Badge.h\"\n"
                              "#include \"core/Game.h\"\n"
                              "#include<core/Game.h>\n"
                              "  #  include <platform/Log.h>\n"
                              "// #include <app/Launch.h> is not ours to include\n"},
        // The one file that puts the game together may include anything.
        {"main.cpp", "#include <app/Launch.h>\n#include \"widgets/Badge.h\"\n"},
    };
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void upwardIncludesFailTheCheck_data();
    void upwardIncludesFailTheCheck();
};

void TestLayers::upwardIncludesFailTheCheck_data()
{
    // The one file a row adds; an empty value adds nothing.
    QTest::addColumn<QByteArray>("rules"); // core/Rules.cpp, added to the clean tree; empty: none
    QTest::addColumn<QString>("found");    // what the check names; empty: it passes

    QTest::newRow("every include goes down") << QByteArray() << QString();
    QTest::newRow("down, in both forms")
        << QByteArray("#include \"core/Money.h\"\n#include <platform/Log.h>\n") << QString();
    QTest::newRow("up, in quotes") << QByteArray("#include \"widgets/Badge.h\"\n")
                                   << "core/Rules.cpp includes widgets/Badge.h";
    // The QObject line is allowed; only the widgets include is counted against the layers.
    QTest::newRow("up, in angle brackets") << QByteArray("#include <QObject>\n#include <widgets/Badge.h>\n")
                                           << "core/Rules.cpp includes widgets/Badge.h";
    QTest::newRow("up, in quotes without a space")
        << QByteArray("#include\"widgets/Badge.h\"\n") << "core/Rules.cpp includes widgets/Badge.h";
    QTest::newRow("up, in angle brackets without a space")
        << QByteArray("#include<widgets/Badge.h>\n") << "core/Rules.cpp includes widgets/Badge.h";
    // A tab before the #, a space after it and a trailing comment must still be read as an
    // include.
    QTest::newRow("up, in angle brackets, indented")
        << QByteArray("\t# include <widgets/Badge.h> // for the badge\n")
        << "core/Rules.cpp includes widgets/Badge.h";
}

void TestLayers::upwardIncludesFailTheCheck()
{
    QFETCH(QByteArray, rules);
    QFETCH(QString, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Tree tree = cleanTree();
    // Core including widgets is an upward include; the rows add one such line, or a line that goes
    // down.
    if (!rules.isEmpty())
        tree.insert(QStringLiteral("core/Rules.cpp"), rules);
    const QDir src(dir.filePath(QStringLiteral("src")));
    for (auto file = tree.cbegin(); file != tree.cend(); ++file) {
        const QString path = src.filePath(file.key());
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A short write would leave the check reading a different tree, so the size is compared.
        QCOMPARE(out.write(file.value()), file.value().size());
    }

    // Runs the check as a CMake script (-P), with SRC naming the temporary tree.
    const ProgramRun run = runProgram(
        QStringLiteral(BRIMVALE_CMAKE),
        {QStringLiteral("-DSRC=") + src.path(), QStringLiteral("-P"), QStringLiteral(BRIMVALE_CHECK_LAYERS)},
        QProcessEnvironment::systemEnvironment());
    QVERIFY(run.finished);
    const QString said = QString::fromUtf8(run.out + run.err);
    if (found.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(said));
        // The check counts every file it read: 6 in the clean tree, 7 with core/Rules.cpp added.
        QVERIFY2(said.contains(QStringLiteral("layers: %1 files, every include goes down").arg(tree.size())),
                 qPrintable(said));
    } else {
        QVERIFY2(run.exitCode != 0, qPrintable(said));
        QVERIFY2(said.contains(found), qPrintable(said));
        // Each failing row holds exactly one upward include, so the count must be 1.
        QVERIFY2(said.contains(QStringLiteral("1 include(s) against the layers")), qPrintable(said));
    }
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
