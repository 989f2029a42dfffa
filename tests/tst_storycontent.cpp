#include "core/Amounts.h"
#include "core/Level.h"
#include "core/StoryReader.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

// What the bundled story tells a new player, read as the game reads it.
class TestStoryContent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void inheritanceLandsWhereTheStorySaysSo();

private:
    const Level* find(const QString& name) const;

    QList<Level> m_levels;
    QString m_beginning;
};

void TestStoryContent::initTestCase()
{
    QFile story(QStringLiteral(BRIMVALE_RESOURCES_DIR "/story/Brimvale.json"));
    QVERIFY(story.open(QIODevice::ReadOnly));
    m_levels =
        StoryReader::levelsFromPassages(QJsonDocument::fromJson(story.readAll()).object().value(u"passages"));
    QVERIFY(m_levels.size() > 100);
    QFile strings(QStringLiteral(BRIMVALE_RESOURCES_DIR "/strings/Localizable.json"));
    QVERIFY(strings.open(QIODevice::ReadOnly));
    m_beginning = QJsonDocument::fromJson(strings.readAll()).object().value(u"beginning").toString();
    QVERIFY(find(m_beginning));
}

const Level* TestStoryContent::find(const QString& name) const
{
    for (const Level& level : m_levels) {
        if (level.name == name)
            return &level;
    }
    return nullptr;
}

void TestStoryContent::inheritanceLandsWhereTheStorySaysSo()
{
    // The first passage names the inheritance (its starting budget) while the
    // money badge still reads $0: it must be the money change of the passage
    // every way on leads to first, and that passage's text must name the
    // amount as the badge then shows it.
    const Level* start = find(m_beginning);
    QVERIFY(start->initialMoney > 0);
    QCOMPARE(start->money, qint64(0));
    const QString onTheBadge = Amounts::moneyBadgeText(start->initialMoney);

    QList<const Level*> queue{start};
    QSet<QString> seen{start->name};
    int arrivals = 0;
    while (!queue.isEmpty()) {
        const Level* level = queue.takeFirst();
        for (const Link& link : level->links) {
            const QString target = link.link.contains(u'|') ? link.link.section(u'|', 1) : link.link;
            const Level* next = find(target);
            if (!next || seen.contains(target))
                continue;
            seen.insert(target);
            if (next->money == 0) {
                queue.append(next);
                continue;
            }
            ++arrivals;
            QCOMPARE(next->money, start->initialMoney);
            QVERIFY2(next->text.contains(onTheBadge),
                     qPrintable(next->name + QStringLiteral(" does not say the badge shows ") + onTheBadge));
        }
    }
    QVERIFY(arrivals > 0);
}

QTEST_MAIN(TestStoryContent)
#include "tst_storycontent.moc"
