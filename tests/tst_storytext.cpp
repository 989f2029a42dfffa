/*
 * Pins how story markup is read: strict whole-number parsing, picking money and subscriber values
 * out of "<<set ...>>" macros, and stripping "<<...>>" and "[[...]]" markup from passage text.
 * Every macro row is checked twice, through macroValue for each name and through readMacros, so
 * the two readers have to agree row by row. The cleaning rows fix the pairing rule: an opener
 * takes the first closer after it, an unclosed opener leaves the rest untouched, and lone closing
 * square brackets are dropped. The last slot runs a large, mostly pathological input through clean
 * and compares the whole result.
 */
#include "core/StoryText.h"

#include <QtTest>

#include <limits>

class TestStoryText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeNumbers_data();
    void wholeNumbers();
    void macros_data();
    void macros();
    void cleaning_data();
    void cleaning();
    void pathologicalMarkupIsCleaned();
};

// Accepted input is an optional single + or -, then ASCII digits only, leading zeros allowed, with
// a value inside qint64; one past either end is rejected rather than wrapped. Blanks, grouping,
// fractions, expressions, a second sign and the non-ASCII digits in the last rows are all
// rejected.
void TestStoryText::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("value");

    QTest::newRow("plain") << "250" << true << qint64(250);
    QTest::newRow("plus") << "+250" << true << qint64(250);
    QTest::newRow("minus") << "-5000" << true << qint64(-5000);
    QTest::newRow("zero") << "0" << true << qint64(0);
    QTest::newRow("leading zeros") << "007" << true << qint64(7);
    QTest::newRow("max") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    // The minimum's digits alone exceed the largest positive qint64, yet with the minus sign the
    // value is expected to parse.
    QTest::newRow("min") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
    QTest::newRow("max + 1") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("min - 1") << "-9223372036854775809" << false << qint64(0);
    QTest::newRow("far too big") << "99999999999999999999999" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("two signs") << "+-5" << false << qint64(0);
    QTest::newRow("blank inside") << "5 000" << false << qint64(0);
    QTest::newRow("leading blank") << " 5" << false << qint64(0);
    QTest::newRow("grouping") << "5,000" << false << qint64(0);
    QTest::newRow("fraction") << "1.5" << false << qint64(0);
    QTest::newRow("expression") << "5+5" << false << qint64(0);
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0665") << false << qint64(0);
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\uff15") << false << qint64(0);
}

void TestStoryText::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, value);
    const auto parsed = StoryText::parseWholeNumber(text);
    QCOMPARE(parsed.has_value(), valid);
    // The value is compared only for valid rows; the rejected rows carry 0 just to fill the
    // column.
    if (valid)
        QCOMPARE(*parsed, value);
}

// A macro counts only in the exact form "<<set $name= value>>", with one blank after the equals
// sign, a case-sensitive name, a value that parseWholeNumber accepts, and a closing >>. Only the
// first macro for a given name is read, and absent values read as 0 through value_or.
void TestStoryText::macros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("subscribers");

    QTest::newRow("mid sentence") << "You pay <<set $money= -5000>>rent today." << qint64(-5000) << qint64(0);
    QTest::newRow("plus sign") << "<<set $money= +250>>" << qint64(250) << qint64(0);
    // Without the blank after "=" the opening text does not match, so no money is read.
    QTest::newRow("no blank after =") << "<<set $money=250>>" << qint64(0) << qint64(0);
    QTest::newRow("blank in value") << "<<set $money= 2 50>>" << qint64(0) << qint64(0);
    QTest::newRow("first counts") << "<<set $money= 1>> and <<set $money= 2>>" << qint64(1) << qint64(0);
    // A malformed first macro leaves the name without a value, even though a well-formed one
    // follows.
    QTest::newRow("first bad, second ignored")
        << "<<set $money= x>> and <<set $money= 2>>" << qint64(0) << qint64(0);
    QTest::newRow("unclosed") << "<<set $money= 300 and on" << qint64(0) << qint64(0);
    QTest::newRow("both") << "<<set $subscribers= 1200>><<set $money= -3>>" << qint64(-3) << qint64(1200);
    QTest::newRow("case matters") << "<<set $Money= 5>>" << qint64(0) << qint64(0);
    QTest::newRow("stability first") << "<<set $stability= 9>><<set $money= 4>>" << qint64(4) << qint64(0);
    // The search is for the whole opening text including the name, so a stray "<<set $" before it
    // does not hide the macro that follows.
    QTest::newRow("prefix inside another") << "<<set $<<set $money= 8>>" << qint64(8) << qint64(0);
}

void TestStoryText::macros()
{
    QFETCH(QString, text);
    QFETCH(qint64, money);
    QFETCH(qint64, subscribers);
    QCOMPARE(StoryText::macroValue(text, StoryText::moneyMacro).value_or(0), money);
    QCOMPARE(StoryText::macroValue(text, StoryText::subscribersMacro).value_or(0), subscribers);
    // The one-pass reader the story loader uses agrees.
    const StoryText::Macros macros = StoryText::readMacros(text);
    QCOMPARE(macros.money.value_or(0), money);
    QCOMPARE(macros.subscribers.value_or(0), subscribers);
}

// Markup is cut out in place and the blanks around it are kept, so "Ready? [[Yes]] [[No]]" keeps
// both blanks. Trailing line feeds are removed, but a blank before them stays, and a final "\r\n"
// is left alone.
void TestStoryText::cleaning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("macro removed, words joined")
        << "You pay <<set $money= -5000>>rent today." << "You pay rent today.";
    QTest::newRow("answers removed where they stand")
        << "Ready? [[Yes]] [[No]]" << "Ready?  ";
    // The pair goes where it stands; the same word elsewhere in the text stays.
    QTest::newRow("same word elsewhere stays")
        << "Yes, I said Yes. [[Yes]]" << "Yes, I said Yes. ";
    QTest::newRow("empty pairs") << "a<<>>b[[]]c" << "abc";
    // The first >> closes the first <<, so the second << is just text inside that one pair.
    QTest::newRow("opener takes the first closer") << "a <<x and <<b>> c" << "a  c";
    QTest::newRow("unclosed angle keeps the rest")
        << "a <<b>> c <<set $money= 5 and more" << "a  c <<set $money= 5 and more";
    // The "]]" after "[[open and" closes that pair; the last "[[" has no closer and stays together
    // with everything after it.
    QTest::newRow("unclosed square keeps the rest") << "x [[open and ]] [[later" << "x  [[later";
    QTest::newRow("three line feeds") << "End.\n\n\n" << "End.";
    QTest::newRow("blank before line feed stays") << "End. \n" << "End. ";
    QTest::newRow("final CRLF stays") << "End.\r\n" << "End.\r\n";
    // A lone ] is dropped but a lone [ stays.
    QTest::newRow("lone brackets") << "a] [b ]c" << "a [b c";
    QTest::newRow("markup inside square") << "[[go <<x>>]]" << "";
    // Angle pairs do not nest: the first >> closes the outer opener, and the leftover " c>>"
    // stays, unlike a lone square closer.
    QTest::newRow("nested angle") << "<<a <<b>> c>>" << " c>>";
    QTest::newRow("adjacent pairs") << "<<a>><<b>>text" << "text";
    QTest::newRow("unicode kept") << QString::fromUtf8("Zav: Caf\u00e9 \U0001F680<<x>>!")
                                  << QString::fromUtf8("Zav: Caf\u00e9 \U0001F680!");
    QTest::newRow("only markup") << "<<set $money= 1>>" << "";
}

void TestStoryText::cleaning()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(StoryText::clean(text), expected);
}

// Each repeat of "w<<m>>[[a]]]" leaves only its "w", since one angle pair, one square pair and one
// lone ] are removed.
void TestStoryText::pathologicalMarkupIsCleaned()
{
    // Many pairs, many unclosed openers, many brackets (bench_markup times this).
    QString text;
    // The 100,000 repeats of 12 characters make 1,200,000 characters before the unclosed run.
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("w<<m>>[[a]]]");
    // The run is 200,002 '<' with no closer after any of them, so clean is expected to keep every
    // one of them.
    const QString unclosed = QStringLiteral("<<") + QString(200000, QLatin1Char('<'));
    text += unclosed;
    // Every pair and lone closer goes; the unclosed rest stays as it is.
    QCOMPARE(StoryText::clean(text), QString(100000, QLatin1Char('w')) + unclosed);
}

QTEST_APPLESS_MAIN(TestStoryText)
#include "tst_storytext.moc"
