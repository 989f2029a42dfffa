/*
 * Pins the rules that turn story data into shown text: answer captions, card images and buy
 * titles, durations and placeholder filling, the money and subscriber badges, locale grouping, and
 * spotting mentor speech. Each check is a QtTest data-driven pair: the *_data slot adds named
 * rows, and the matching slot fetches one row at a time and compares the result of a single call.
 * initTestCase first sets the default locale to US English and installs a small string table,
 * because expected texts such as "$200,000", "Back" or "1 hour" depend on both. No widget is
 * created, so QTEST_APPLESS_MAIN is enough.
 */
#include "platform/Strings.h"
#include "core/Amounts.h"
#include "core/Answers.h"
#include "core/Mentor.h"
#include "core/PassageText.h"

#include <QLocale>
#include <QtTest>

#include <limits>

class TestStoryRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void captions_data();
    void captions();
    void cardImages_data();
    void cardImages();
    void durations_data();
    void durations();
    void displayText_data();
    void displayText();
    void moneyBadge_data();
    void moneyBadge();
    void subscribersBadge_data();
    void subscribersBadge();
    void formattedAmountFollowsLocale();
    void mentorTags_data();
    void mentorTags();
};

void TestStoryRules::initTestCase()
{
    // Every grouped amount expected below assumes this locale; formattedAmountFollowsLocale
    // changes it and puts it back before it returns.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Only these keys are localized here, and %@ marks the slot that the caller's value fills, so
    // "Buy for %@" with "$5,000" reads "Buy for $5,000".
    Strings::setTable({{QStringLiteral("back"), QStringLiteral("Back")},
                       {QStringLiteral("next"), QStringLiteral("Next")},
                       {QStringLiteral("buyFor"), QStringLiteral("Buy for %@")},
                       {QStringLiteral("minutes"), QStringLiteral("%@ min")},
                       {QStringLiteral("hour"), QStringLiteral("%@ hour")},
                       {QStringLiteral("hours"), QStringLiteral("%@ hours")}});
}

// The rows spell out the precedence: a name of "UsersTurn" gives "Continue" before anything else;
// a link starting with the back or next keyword, including the Russian back prefix, gives the
// localized word; "caption|target" gives the part before the bar; otherwise the name shows, and
// only the exact lower-case names "back" and "next" are swapped for their localized words.
void TestStoryRules::captions_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    QTest::newRow("plain name") << "Office" << "Rent an office" << "Rent an office";
    QTest::newRow("link starts with back") << "back to the start" << "Whatever" << "Back";
    QTest::newRow("link starts with next") << "nextChapter" << "Go" << "Next";
    QTest::newRow("russian back prefix") << "назад" << "x" << "Back";
    QTest::newRow("caption|target") << "Sign the lease|Office" << "ignored" << "Sign the lease";
    QTest::newRow("short link, name next") << "go" << "next" << "Next";
    QTest::newRow("name back exactly") << "Somewhere" << "back" << "Back";
    QTest::newRow("name Next is no keyword") << "Somewhere" << "Next" << "Next";
    QTest::newRow("name next with more") << "Somewhere" << "next one" << "next one";
    // The special name beats even a back-prefixed link that also has a bar.
    QTest::newRow("UsersTurn wins") << "back|Start" << "UsersTurn" << "Continue";
    // The back prefix is tested before the link is split at the bar, so "back|Start" does not
    // become the caption "back".
    QTest::newRow("back prefix beats bar") << "back|Start" << "x" << "Back";
    // An empty link and an empty name give an empty caption, not a keyword.
    QTest::newRow("empty") << "" << "" << "";
}

void TestStoryRules::captions()
{
    QFETCH(QString, link);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    // Only link and name are set, so the caption is expected to depend on nothing else in Link.
    Link l;
    l.link = link;
    l.name = name;
    QCOMPARE(Answers::caption(l), caption);
}

// A card carries either a logotype pattern, whose first %@ takes the lower-cased company name, or
// a fixed interface image; the logotype wins when both are set. With no company, a logotype card
// has no image at all. Only one placeholder is filled: "%@_%@" with "A" gives "a_%@".
void TestStoryRules::cardImages_data()
{
    QTest::addColumn<QString>("logotype");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("company"); // "-" for none
    QTest::addColumn<QString>("image");   // "-" for none

    QTest::newRow("logo for brand") << "images_logo_%@_round" << "" << "FilmFlix" << "images_logo_filmflix_round";
    QTest::newRow("interface") << "" << "images_interface_dark" << "CinePlus" << "images_interface_dark";
    QTest::newRow("logo wins over interface") << "l_%@" << "i" << "MovieTV" << "l_movietv";
    QTest::newRow("no brand yet") << "images_logo_%@_round" << "" << "-" << "-";
    QTest::newRow("only first placeholder") << "%@_%@" << "" << "A" << "a_%@";
}

void TestStoryRules::cardImages()
{
    QFETCH(QString, logotype);
    QFETCH(QString, interface);
    QFETCH(QString, company);
    QFETCH(QString, image);
    Link l;
    l.logotype = logotype;
    l.interface = interface;
    // A price is set on every row so that isCard holds and the buy title can be checked against
    // the table's "Buy for %@".
    l.price = QStringLiteral("$5,000");
    QVERIFY(Answers::isCard(l));
    // The "-" marker becomes std::nullopt here and comes back from the result through value_or, so
    // a missing company and a missing image share the same spelling in the columns.
    const auto result =
        Answers::cardImage(l, company == QLatin1String("-") ? std::nullopt : std::optional<QString>(company));
    QCOMPARE(result.value_or(QStringLiteral("-")), image);
    QCOMPARE(Answers::buyTitle(l), QStringLiteral("Buy for $5,000"));
}

// Below an hour the seconds are floored to whole minutes, and from 3600 on to whole hours, with
// "hour" only for exactly one: 7199 s is 1 h 59 min and shows "1 hour", while 59 s shows "0 min".
void TestStoryRules::durations_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("59 s") << qint64(59) << "0 min";
    QTest::newRow("60 s") << qint64(60) << "1 min";
    QTest::newRow("3599 s") << qint64(3599) << "59 min";
    QTest::newRow("3600 s") << qint64(3600) << "1 hour";
    QTest::newRow("7199 s") << qint64(7199) << "1 hour";
    QTest::newRow("7200 s") << qint64(7200) << "2 hours";
    QTest::newRow("10799 s") << qint64(10799) << "2 hours";
    // The largest qint64 divided by 3600 floors to 2562047788015215, so the largest value is
    // expected to format without wrapping.
    QTest::newRow("huge") << std::numeric_limits<qint64>::max() << "2562047788015215 hours";
}

void TestStoryRules::durations()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(PassageText::durationText(seconds), text);
}

// The first %@ takes the timer as a duration when the timer is non-zero, and otherwise the
// starting money as a full money amount. Any later %@ and other percent sequences stay as written.
void TestStoryRules::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("initialMoney");
    QTest::addColumn<qint64>("timer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("budget") << "You have %@." << qint64(200000) << qint64(0) << "You have $200,000.";
    QTest::newRow("other budget") << "You have %@." << qint64(1500) << qint64(0) << "You have $1,500.";
    // A timer of 120 s shows "2 min" even though a budget of 200000 is also set.
    QTest::newRow("timer wins") << "Wait %@." << qint64(200000) << qint64(120) << "Wait 2 min.";
    QTest::newRow("plain") << "No 100% placeholder %d" << qint64(0) << qint64(0) << "No 100% placeholder %d";
    QTest::newRow("second placeholder stays") << "%@ and %@" << qint64(5) << qint64(0) << "$5 and %@";
}

void TestStoryRules::displayText()
{
    QFETCH(QString, text);
    QFETCH(qint64, initialMoney);
    QFETCH(qint64, timer);
    QFETCH(QString, shown);
    Level level;
    level.text = text;
    level.initialMoney = initialMoney;
    level.timer = timer;
    QCOMPARE(PassageText::displayText(level), shown);
}

// Up to 100,000 inclusive the full grouped amount shows. Above that the amount is floored, not
// rounded, to thousands with K up to 1,000,000 inclusive, and to millions with M beyond: 999,999
// shows "$999K", 1,000,000 shows "$1000K" with no grouping, and 2,500,000 shows "$2M".
void TestStoryRules::moneyBadge_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "$0";
    QTest::newRow("99,999") << qint64(99999) << "$99,999";
    QTest::newRow("100,000") << qint64(100000) << "$100,000";
    QTest::newRow("100,001") << qint64(100001) << "$100K";
    QTest::newRow("999,999") << qint64(999999) << "$999K";
    QTest::newRow("1,000,000") << qint64(1000000) << "$1000K";
    QTest::newRow("1,000,001") << qint64(1000001) << "$1M";
    QTest::newRow("2,500,000") << qint64(2500000) << "$2M";
    QTest::newRow("max") << std::numeric_limits<qint64>::max() << "$9223372036854M";
    // A debt: the same short form behind a minus, so it fits the badge.
    QTest::newRow("-1") << qint64(-1) << "-$1";
    QTest::newRow("-1,500") << qint64(-1500) << "-$1,500";
    QTest::newRow("-100,000") << qint64(-100000) << "-$100,000";
    QTest::newRow("-100,001") << qint64(-100001) << "-$100K";
    QTest::newRow("-490,300") << qint64(-490300) << "-$490K";
    QTest::newRow("-1,000,001") << qint64(-1000001) << "-$1M";
    QTest::newRow("min + 1") << std::numeric_limits<qint64>::min() + 1 << "-$9223372036854M";
    // The magnitude of the minimum, 9223372036854775808, has no positive qint64 counterpart, yet
    // it floors to the same 9223372036854 million, so it shows the same text as min + 1.
    QTest::newRow("min") << std::numeric_limits<qint64>::min() << "-$9223372036854M";
}

void TestStoryRules::moneyBadge()
{
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(Amounts::moneyBadgeText(total), text);
}

// Subscribers use the same 100,000 threshold but only the K form, with the thousands grouped and
// no currency sign: 1,234,567 floors to "1,234K". A negative count below the threshold shows as it
// is.
void TestStoryRules::subscribersBadge_data()
{
    QTest::addColumn<qint64>("subscribers");
    QTest::addColumn<QString>("text");
    QTest::newRow("99,999") << qint64(99999) << "99,999";
    QTest::newRow("100,000") << qint64(100000) << "100K";
    QTest::newRow("1,234,567") << qint64(1234567) << "1,234K";
    QTest::newRow("-5") << qint64(-5) << "-5";
    QTest::newRow("max") << std::numeric_limits<qint64>::max() << "9,223,372,036,854,775K";
}

void TestStoryRules::subscribersBadge()
{
    QFETCH(qint64, subscribers);
    QFETCH(QString, text);
    QCOMPARE(Amounts::subscribersBadgeText(subscribers), text);
}

// Grouping follows the default QLocale at call time. The US default is restored at the end so that
// the slots after this one still see it.
void TestStoryRules::formattedAmountFollowsLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(Amounts::formattedAmount(1234567), QStringLiteral("1.234.567"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(Amounts::formattedAmount(1234567), QStringLiteral("1,234,567"));
}

// A mentor line needs the mentor's short or full name, with its capital letter, followed by a
// colon and a blank, anywhere in the text and in either script; "zav: hello" and "Zav:hello" each
// miss one of these.
void TestStoryRules::mentorTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mentor");
    QTest::newRow("Zav mid sentence") << "He said Zav: hello" << true;
    QTest::newRow("lower case") << "zav: hello" << false;
    QTest::newRow("no blank after colon") << "Zav:hello" << false;
    QTest::newRow("full name") << "Vev Udozarava: welcome" << true;
    QTest::newRow("cyrillic short") << QString::fromUtf8("Зав: привет") << true;
    QTest::newRow("cyrillic full") << QString::fromUtf8("Вев Удозарава: да") << true;
    QTest::newRow("nobody") << "The office is quiet." << false;
}

void TestStoryRules::mentorTags()
{
    QFETCH(QString, text);
    QFETCH(bool, mentor);
    QCOMPARE(Mentor::speaks(text), mentor);
}

QTEST_APPLESS_MAIN(TestStoryRules)
#include "tst_storyrules.moc"
