/*
 * Tests hiring from three sides. The first is the pure rules in HiringRules: reading résumés from
 * the Biography document, prices, which stored value stands for which place, and which kinds may
 * open. The second is the TeamController hiring screen with its résumé card (ResumeVC), driven by
 * taps on one shared GameWindow stage. The third is the member card and hire button on the
 * OfficeController game screen. Every test reads and writes the one StorageManager and JSONManager
 * pair; init points résumés back at the bundled ":/story" directory, and useBiography swaps in a
 * temporary Biography.json. Hires reported by a hiring screen opened through openHiring are
 * collected in m_reports, which init empties.
 */
#include "GameScreenParts.h"
#include "GameWindow.h"
#include "StoryViewParts.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "bank/UITopUpController.h"
#include "core/Game.h"
#include "core/HiringRules.h"
#include "core/JSONManager.h"
#include "core/Mentor.h"
#include "core/Money.h"
#include "core/StorageManager.h"
#include "game/Human.h"
#include "game/Office.h"
#include "game/OfficeController.h"
#include "hiring/MemberView.h"
#include "hiring/NavigationView.h"
#include "hiring/ReplaceButton.h"
#include "hiring/ResumeVC.h"
#include "hiring/TeamController.h"
#include "hiring/TeamKindCell.h"
#include "hiring/TeamMemberShopCell.h"
#include "hiring/TeamsShopCell.h"
#include "hiring/TextButton.h"
#include "hiring/UIResumeView.h"
#include "platform/Strings.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Images.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"
#include "platform/ui/scene/LabelNode.h"
#include "platform/ui/scene/SceneView.h"
#include "platform/ui/scene/SpriteNode.h"
#include "shop/ShopController.h"
#include "core/StoryReader.h"
#include "widgets/DataView.h"
#include "widgets/TableView.h"
#include "widgets/UIDefaultButton.h"
#include "widgets/UINavBar.h"
#include "widgets/UIRoundedView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The passage names are the bundled string table's own, so the follow-up
// keys lead where the shipped game leads.
const char* story = R"([
 {"name": "Start of the way", "text": "Zav: Time to build a team.", "links": [
   {"name": "Hire a developer", "link": "Hiring developers", "hiring": true}]},
 {"name": "Hiring developers", "text": "Pick a developer.", "links": []},
 {"name": "Hiring designers", "text": "Pick a designer.", "links": []},
 {"name": "Hiring marketers", "text": "Pick a marketer.", "links": []},
 {"name": "Hiring system admins", "text": "Pick an admin.", "links": []},
 {"name": "Jack joins", "text": "<<set $subscribers= 10>>Jack unpacks his laptop.", "links": []},
 {"name": "Ryan joins", "text": "Ryan moves in.", "links": []}
])";

// Shorthand for the storage singleton. The rule functions and the screens under test read the
// values the tests write here, so a value set before a call decides what the call sees.
StorageManager& state()
{
    return StorageManager::shared();
}

// Builds a bare résumé for the card tests. The name repeats the identifier so the card has
// something to show; every other text field is left empty and the id defaults to 0.
Resume candidate(const QString& type, const QString& identifier, qint64 id = 0)
{
    Resume r;
    r.id = id;
    r.type = type;
    r.identifier = identifier;
    r.name = identifier;
    return r;
}

} // namespace

// One test object runs every function below in turn against the same stage and storage; per-test
// state lives in m_reports, m_documents and m_game.
class TestHiring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests; the stage it creates lives for the whole run.
    void initTestCase();
    // Runs before each test function and before each data row of a data-driven test.
    void init();
    // Runs after each test function or data row, even after a failed check.
    void cleanup();

    // Rules without a screen.
    void readsResumes_data();
    void readsResumes();
    void readsWhoIsAWoman_data();
    void readsWhoIsAWoman();
    void shippedResumesMatchTheEmployees_data();
    void shippedResumesMatchTheEmployees();
    void priceTable_data();
    void priceTable();
    void hiredPlace_data();
    void hiredPlace();
    void memberKinds_data();
    void memberKinds();
    void membersOwnResume_data();
    void membersOwnResume();
    void kindTaps_data();
    void kindTaps();

    // The hiring screen.
    void listThatFailsToLoadShowsOnlyTheKindsRow();
    void payingForAHire_data();
    void payingForAHire();
    void shortFundsOpenTopUp_data();
    void shortFundsOpenTopUp();
    void fourthCandidateIsFree();
    void unknownKindHiresNobody();
    void kindGates_data();
    void kindGates();
    void kindsRowSwitchesOnlyToOpenKinds();
    void hiredLook_data();
    void hiredLook();
    void hireIsTakenOnce();
    void navigationBarTakesOnlyItsButton();
    void kindsRowStaysReadableWhenTheListScrolls_data();
    void kindsRowStaysReadableWhenTheListScrolls();

    // The résumé card.
    void resumeCardShowsCandidate_data();
    void resumeCardShowsCandidate();
    void resumeCardDrag_data();
    void resumeCardDrag();
    void resumeCardClosesByDragAndLeavesNothingBehind();
    void otherOptionsOnlyCloses();

    // The member card on the game screen.
    void memberCardShowsTheirOwnResume_data();
    void memberCardShowsTheirOwnResume();
    void designerIsDressedAsTheirResumeSays_data();
    void designerIsDressedAsTheirResumeSays();
    void replaceOpensHiringForTheMembersKind_data();
    void replaceOpensHiringForTheMembersKind();
    void replacementIsChargedAndStoryStays();
    void swipesIgnoredWhileMemberCardShown();
    void dismissHidesCardAndShowsHint();
    void replaceButtonShrinksWhileHeld();
    void startingOverPutsTheCardAway();
    void hireButtonOpensOneHiringScreen();

    void hiringFromTheStoryEndToEnd();
    void rendersHiringScreens();
    void shopOpensOnceOnADoubleClick_data();
    void shopOpensOnceOnADoubleClick();
    void kindsRowMarksTheListedKind_data();
    void kindsRowMarksTheListedKind();

private:
    // Writes the given bytes as Biography.json in a fresh temporary directory and makes
    // JSONManager read from there until cleanup.
    void useBiography(const QByteArray& document);
    // Pushes a new game screen onto the stage and keeps it in m_game for the member-card helpers.
    OfficeController* openGame();
    // Pushes a hiring screen for the kind and records each of its hire reports in m_reports.
    TeamController* openHiring(bool openedByStory, Teams kind);
    // The hiring screen's list, found by object name; row 0 is the kinds row and candidate n sits
    // at row n.
    TableView* listOf(TeamController* hiring) const;
    TeamMemberShopCell* memberCell(TeamController* hiring, int row) const;
    TeamsShopCell* kindsRow(TeamController* hiring) const;
    // Returns the résumé card a tap on the row's button presented, or null when the tap presented
    // none.
    ResumeVC* tapLearnMore(TeamController* hiring, int row);
    /// Taps the kind's tile in the kinds row, scrolled into view first.
    void tapKind(TeamController* hiring, Teams kind);
    // Fails the calling test through QVERIFY if no card was presented, so a missing card does not
    // pass silently.
    void tapHire(ResumeVC* card);
    // Only meaningful after openGame, since it searches m_game.
    MemberView* memberCard() const;
    // Empty when the top screen has no alert title label.
    QString shownAlertTitle() const;
    void dismissAlert();
    // Maps a point of the office scene to a window point for a synthetic tap.
    QPoint scenePointInWindow(const QPointF& scenePoint) const;
    // Taps the window at the badge's scene position and lets animations finish.
    void tapEmployee(SceneNode* badge);

    // Built once in initTestCase; each test opens and closes it.
    std::unique_ptr<GameWindow> m_stage;
    // Owns the temporary document directory; resetting it in cleanup drops the directory, since
    // QTemporaryDir removes its directory when destroyed by default.
    std::unique_ptr<QTemporaryDir> m_documents;
    // Points at the game screen pushed by openGame; cleared in cleanup so no later test reaches a
    // screen from an earlier one.
    OfficeController* m_game = nullptr;
    /// The office behind the game screen's story.
    Office* officeScene() const { return GameScreenParts::office(m_game); }
    // One didHireTeam emission. topAtReport is the screen on top at the moment of the emission,
    // which lets a test check that the hiring screen was already gone when it reported.
    struct Report {
        Teams kind;
        int row;
        QString identifier;
        std::optional<StoryRules::Applied> followUp;
        Screen* topAtReport;
    };
    // Emptied in init, so its size counts only the current test's hires.
    QList<Report> m_reports;
};

namespace {

// Finds a tile in the kinds row by its object name, "kind_" followed by the kind's raw value, e.g.
// "kind_Designers" for the designers.
TeamKindCell* kindCell(TeamsShopCell* row, Teams kind)
{
    return UiTest::child<TeamKindCell>(row, qPrintable(QStringLiteral("kind_") + kind.rawValue()));
}

// A signal's argument of one of our value types, which have no empty value
// for QVariant::value() to fall back on.
template <class T> std::optional<T> argumentAs(const QVariant& value)
{
    // Only an exact type match is read; any other stored type gives nullopt, which is checked
    // before constData is cast, so the cast never reads the wrong type.
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return *static_cast<const T*>(value.constData());
}

template <class T> QString textOf(const QObject* parent, const char* name)
{
    const T* child = UiTest::child<T>(parent, name);
    // A missing child yields "<no name>" rather than an empty string, so a comparison against an
    // empty expected text cannot pass by accident and a failure names the widget that was not
    // found.
    return child ? child->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace

void TestHiring::initTestCase()
{
    // The inline story gives the passages every test uses, including "Start of the way", whose
    // only link starts hiring.
    m_stage = std::make_unique<GameWindow>(story);
}

void TestHiring::init()
{
    // Cleared first, so any hire reported while the stage opens counts against this test.
    m_reports.clear();
    // Undoes a useBiography left by an earlier test, so each test starts on the bundled résumés.
    JSONManager::shared().setDocumentDirectory(QStringLiteral(":/story"));
    // Each test begins on an opened stage; cleanup closes it.
    m_stage->open();
}

void TestHiring::cleanup()
{
    // The stage is closed before m_game is cleared, so the game screen is not used after its stage
    // has gone.
    m_stage->close();
    m_game = nullptr;
    // Dropping the temporary directory deletes its Biography.json; JSONManager is then pointed
    // back at the bundled one.
    m_documents.reset();
    JSONManager::shared().setDocumentDirectory(QStringLiteral(":/story"));
}

void TestHiring::useBiography(const QByteArray& document)
{
    // A second call in one test replaces the earlier directory, so only the latest document is
    // read.
    m_documents = std::make_unique<QTemporaryDir>();
    QFile file(m_documents->filePath(QStringLiteral("Biography.json")));
    // A failed open makes QVERIFY return from this helper only; the test is still marked failed,
    // though it goes on running against the old directory.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(document);
    file.close();
    // From here on, résumé reads in this test come from the written document, even when its bytes
    // are not valid JSON.
    JSONManager::shared().setDocumentDirectory(m_documents->path());
}

OfficeController* TestHiring::openGame()
{
    // The screen gets the stage's game and navigator, the same ones a hiring screen gets, so a
    // hire made from it shows on this screen.
    m_game = new OfficeController(m_stage->game(), m_stage->navigator());
    m_stage->push(m_game);
    return m_game;
}

void TestHiring::kindsRowStaysReadableWhenTheListScrolls_data()
{
    // The scroll asked for; the test reads back the value actually reached.
    QTest::addColumn<int>("scroll");
    // A small scroll that the list can take in full.
    QTest::newRow("a little") << 30;
    // Far more than the list can move, so the scroll bar stops at its maximum.
    QTest::newRow("as far as it goes") << 1000;
}

void TestHiring::kindsRowStaysReadableWhenTheListScrolls()
{
    QFETCH(int, scroll);
    // Sets the developers' passage so the screen opens as the story would open it.
    StorageManager::shared().setCurrentLevel(QStringLiteral("Hiring developers"));
    QWidget* window = m_stage->window();
    TeamController* hiring = openHiring(true, Teams::developers);
    TableView* list = listOf(hiring);
    auto* bar = UiTest::child<QWidget>(hiring, "view_navigation");
    TeamsShopCell* kinds = kindsRow(hiring);
    QVERIFY(list && bar && kinds);
    // The kinds row's place in window coordinates, taken while the list is at rest.
    const QRect row(kinds->mapTo(window, QPoint()), kinds->size());
    // The row must start exactly where the navigation bar ends: the bar's bottom edge, mapped into
    // the window, is the row's top.
    QCOMPARE(row.top(), bar->mapTo(window, QPoint(0, bar->height())).y()); // right under the bar
    // The resting picture the scrolled picture is compared with, pixel by pixel.
    const QImage atRest = window->grab().toImage();

    list->verticalScrollBar()->setValue(scroll);
    // Lets layout and painting catch up with the new scroll value before anything is measured or
    // grabbed.
    QCoreApplication::processEvents();
    // Read back because 1000 is clamped; later arithmetic uses the real distance moved.
    const int moved = list->verticalScrollBar()->value();
    QVERIFY(moved > 0);
    // The row is pinned: its window rectangle is the same after the scroll as before it.
    QCOMPARE(QRect(kinds->mapTo(window, QPoint()), kinds->size()), row);
    // The row looks as it did at rest: no title, button or fade over it, and
    // the candidates that pass beneath it do not show through.
    const QImage scrolled = window->grab().toImage();
    // A grab may be larger than the widget on a high-density screen, so logical points are scaled
    // by the device pixel ratio before each pixel is read; every second column is sampled.
    const qreal dpr = scrolled.devicePixelRatio();
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); x += 2)
            QCOMPARE(scrolled.pixelColor(QPoint(x, y) * dpr), atRest.pixelColor(QPoint(x, y) * dpr));
    // The candidates did move beneath it.
    TeamMemberShopCell* first = memberCell(hiring, 1);
    QVERIFY(first);
    // At rest the first candidate starts one pixel below the row; after the scroll it has moved up
    // by exactly the distance scrolled, e.g. row bottom 149 and a scroll of 30 put its top at 120.
    QCOMPARE(first->mapTo(window, QPoint()).y(), row.bottom() + 1 - moved);
    // The file name carries the distance actually scrolled, so the two data rows save two
    // different screenshots.
    UiTest::saveScreenshot(window, QStringLiteral("hiring-kinds-pinned-") + QString::number(moved));
}

TeamController* TestHiring::openHiring(bool openedByStory, Teams kind)
{
    // openedByStory decides whether the hire is paid and whether a story follow-up comes with the
    // report.
    auto* hiring = new TeamController(m_stage->game(), m_stage->navigator(), kind, openedByStory);
    // Connected before the push, so a report emitted during or after the push is never missed.
    connect(hiring, &TeamController::didHireTeam, this,
            [this](Teams k, int row, const QString& id, const std::optional<StoryRules::Applied>& followUp) {
                // The navigation's top is taken at emission time; payingForAHire compares it with
                // the root screen.
                m_reports.append({k, row, id, followUp, m_stage->navigation()->top()});
            });
    // The screen is pushed onto the stage's navigation and becomes its top.
    m_stage->push(hiring);
    return hiring;
}

TableView* TestHiring::listOf(TeamController* hiring) const
{
    // Looked up by object name on the hiring screen.
    return UiTest::child<TableView>(hiring, "tableView");
}

TeamMemberShopCell* TestHiring::memberCell(TeamController* hiring, int row) const
{
    TableView* list = listOf(hiring);
    // qobject_cast turns a row of another type, or a row the list cannot give, into null.
    return list ? qobject_cast<TeamMemberShopCell*>(list->cellForRowAt(row)) : nullptr;
}

TeamsShopCell* TestHiring::kindsRow(TeamController* hiring) const
{
    TableView* list = listOf(hiring);
    // Row 0 is always the kinds row; any other type there gives null.
    return list ? qobject_cast<TeamsShopCell*>(list->cellForRowAt(0)) : nullptr;
}

ResumeVC* TestHiring::tapLearnMore(TeamController* hiring, int row)
{
    // Scrolls first so the row's button is on screen where the tap lands.
    if (TableView* list = listOf(hiring))
        list->scrollToRow(row);
    TeamMemberShopCell* cell = memberCell(hiring, row);
    // No cell for the row means nothing to tap, reported as no card.
    if (!cell)
        return nullptr;
    m_stage->tap(UiTest::child<UIDefaultButton>(cell, "button_learnMore"));
    // Waits for the card's presentation to finish before asking what is presented.
    UiTest::settle();
    // Null when the tap brought up an alert, did nothing for an already hired candidate, or opened
    // something other than a résumé card.
    return qobject_cast<ResumeVC*>(hiring->presentedScreen());
}

void TestHiring::tapKind(TeamController* hiring, Teams kind)
{
    TeamsShopCell* row = kindsRow(hiring);
    QVERIFY(row);
    // The horizontal list of kind tiles inside the kinds row.
    auto* kinds = UiTest::child<TableView>(row, "collectionView_kind");
    QVERIFY(kinds);
    // The tile is scrolled into view by its index in the row's kind list, so the tap lands on it
    // even for kinds far to the right.
    kinds->scrollToRow(int(row->teams().indexOf(kind)), false);
    m_stage->tap(kindCell(row, kind));
    // Lets any alert or list switch caused by the tap finish before the test checks it.
    UiTest::settle();
}

void TestHiring::tapHire(ResumeVC* card)
{
    QVERIFY(card);
    // Taps the card's hire button; the hire, the charge and the closing all happen inside the
    // settle that follows.
    m_stage->tap(UiTest::child<UIDefaultButton>(card, "button_hire"));
    UiTest::settle();
}

MemberView* TestHiring::memberCard() const
{
    // Searches the game screen for the member card by object name.
    return UiTest::child<MemberView>(m_game, "view_member");
}

QString TestHiring::shownAlertTitle() const
{
    // An alert, when shown, is the stage's top screen.
    Screen* top = m_stage->top();
    auto* title = top ? top->findChild<Label*>(QStringLiteral("alert_title")) : nullptr;
    // Empty when no alert is on top, which the tests read as "no alert shown".
    return title ? title->text() : QString();
}

void TestHiring::dismissAlert()
{
    // Taps the alert's button on the top screen and waits for the alert to leave.
    m_stage->tap(UiTest::child<QWidget>(m_stage->top(), "alert_button"));
    UiTest::settle();
}

QPoint TestHiring::scenePointInWindow(const QPointF& scenePoint) const
{
    // GameScreenParts does the mapping from the office scene, through the game screen, to the
    // window.
    return GameScreenParts::scenePointIn(m_stage->window(), m_game, scenePoint);
}

void TestHiring::tapEmployee(SceneNode* badge)
{
    // The badge's scene position is mapped to the window and tapped there, as a finger would tap
    // it.
    UiTest::tapAt(m_stage->window(), scenePointInWindow(badge->scenePosition()));
    UiTest::settle();
}

namespace {

// Lets the kind's résumés open (its passage, and whoever it builds on)
// without anyone of the kind itself being hired.
void makeOpenable(Teams kind)
{
    // Kinds with a passage key get their passage as the current level, the passage localized to
    // the name the story uses.
    if (const auto key = HiringRules::passageKey(kind))
        state().setCurrentLevel(Strings::localized(*key));
    // Some kinds also need someone of an earlier kind: the designers need a developer, the system
    // admins a marketer and both mobile kinds a system admin. None of these is of the kind itself,
    // so nobody of the kind looks hired.
    switch (kind.kind()) {
    case Teams::designers:
        state().setDeveloper(QStringLiteral("jackpage"));
        break;
    case Teams::systemadmins:
        state().setMarketer(QStringLiteral("jeffbreen"));
        break;
    case Teams::mobile_designers:
    case Teams::mobile_developers:
        state().setSystemAdmin(QStringLiteral("gregrandolph"));
        break;
    // Developers and marketers open at their passage with nobody hired.
    default:
        break;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Rules without a screen

void TestHiring::readsResumes_data()
{
    // The raw Biography bytes written for the row.
    QTest::addColumn<QByteArray>("document");
    // The kind's raw value, read back through Teams::fromRawValue.
    QTest::addColumn<QString>("kind");
    // How many résumés the rules read for the kind.
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("firstId");
    QTest::addColumn<QString>("firstName");
    // The résumé's "additional" text, which comes from "language" or "programs".
    QTest::addColumn<QString>("firstAdditional");

    // Every field filled: id 2, name and the language reach the résumé.
    QTest::newRow("every field") << QByteArray(R"({"Biography": {"Developers": [
        {"id": 2, "age": "31", "name": "Ada", "salary": "$9,000/month", "language": "Go", "position": "Senior",
         "biography": "b", "birthdate": "May 1, 1993", "experience": "9 years", "picture": "p",
         "type": "Developers", "identifier": "ryanpeters"}]}})")
                                 << "Developers" << 1 << qint64(2) << "Ada"
                                 << "Go";
    // With both keys present, "language" gives the additional text and "programs" is ignored.
    QTest::newRow("language wins over programs")
        << QByteArray(
               R"({"Biography": {"Designers": [{"name": "B", "programs": "Figma", "language": "Swift"}]}})")
        << "Designers" << 1 << qint64(0) << "B"
        << "Swift";
    // Without "language", "programs" fills the additional text.
    QTest::newRow("programs alone") << QByteArray(R"({"Biography": {"Marketers": [{"programs": "Canva"}]}})")
                                    << "Marketers" << 1 << qint64(0) << ""
                                    << "Canva";
    // A "language" key of the wrong type still takes the place of "programs", and leaves the text
    // empty.
    QTest::newRow("a language that is no text still wins")
        << QByteArray(R"({"Biography": {"Marketers": [{"language": 3, "programs": "Canva"}]}})")
        << "Marketers" << 1 << qint64(0) << ""
        << "";
    // An empty object still counts as one résumé, with id 0 and empty texts.
    QTest::newRow("missing fields stay empty")
        << QByteArray(R"({"Biography": {"System": [{}]}})") << "System" << 1 << qint64(0) << ""
        << "";
    // A string id, a number name and an array of programs are all read as their empty defaults.
    QTest::newRow("wrong types keep their own") << QByteArray(R"({"Biography": {"System": [
        {"id": "2", "name": 7, "programs": ["Linux"]}]}})")
                                                << "System" << 1 << qint64(0) << ""
                                                << "";
    // An id with a fraction reads as 0.
    QTest::newRow("a fractional id is no place")
        << QByteArray(R"({"Biography": {"System": [{"id": 1.5, "name": "C"}]}})") << "System" << 1
        << qint64(0) << "C"
        << "";
    // 2.0 is whole and reads as 2.
    QTest::newRow("a whole id written with a point")
        << QByteArray(R"({"Biography": {"System": [{"id": 2.0, "name": "D"}]}})") << "System" << 1
        << qint64(2) << "D"
        << "";
    // Reading stops at the first entry that is no object: one and two are read, the 3 ends the
    // list, four is never reached.
    QTest::newRow("a non-object ends the list") << QByteArray(R"({"Biography": {"Designers": [
        {"name": "one"}, {"name": "two"}, 3, {"name": "four"}]}})")
                                                << "Designers" << 2 << qint64(0) << "one"
                                                << "";
    // A null entry first gives an empty list, though a valid entry follows.
    QTest::newRow("null first ends it at once")
        << QByteArray(R"({"Biography": {"Designers": [null, {"name": "two"}]}})") << "Designers" << 0
        << qint64(0) << ""
        << "";
    // A kind whose value is an object rather than an array gives no résumés.
    QTest::newRow("a kind that is no array") << QByteArray(R"({"Biography": {"Developers": {"name": "x"}}})")
                                             << "Developers" << 0 << qint64(0) << ""
                                             << "";
    // The mobile keys are matched by their exact raw value, hyphen included, so "mobileDesigners"
    // is not found.
    QTest::newRow("mobile kinds need their hyphen")
        << QByteArray(R"({"Biography": {"mobileDesigners": [{"name": "x"}]}})") << "Mobile-Designers" << 0
        << qint64(0) << ""
        << "";
    // The mobile developers' list is found under its hyphenated key.
    QTest::newRow("mobile kind found")
        << QByteArray(R"({"Biography": {"Mobile-Developers": [{"name": "Experts"}]}})") << "Mobile-Developers"
        << 1 << qint64(0) << "Experts"
        << "";
    // The kinds must sit inside a "Biography" object; at the top level they are not read.
    QTest::newRow("no Biography member")
        << QByteArray(R"({"Developers": [{"name": "x"}]})") << "Developers" << 0 << qint64(0) << ""
        << "";
    // A document that does not parse gives no résumés rather than an error.
    QTest::newRow("not JSON") << QByteArray("{\"Biography\": [") << "Developers" << 0 << qint64(0) << ""
                              << "";
}

void TestHiring::readsResumes()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, kind);
    QFETCH(int, count);
    QFETCH(qint64, firstId);
    QFETCH(QString, firstName);
    QFETCH(QString, firstAdditional);
    useBiography(document);
    // Every row names a known raw value, so the dereference of fromRawValue always has a value.
    const QList<Resume> list = HiringRules::resumes(*Teams::fromRawValue(kind));
    QCOMPARE(list.size(), count);
    // An empty list has no first entry to compare.
    if (count == 0)
        return;
    QCOMPARE(list[0].id, firstId);
    QCOMPARE(list[0].name, firstName);
    QCOMPARE(list[0].additional, firstAdditional);
    // Only the non-object row reads two entries, and its second is named "two".
    if (count > 1)
        QCOMPARE(list[1].name, QStringLiteral("two"));
}

void TestHiring::readsWhoIsAWoman_data()
{
    // The candidate object placed alone in the designers' list.
    QTest::addColumn<QByteArray>("candidate");
    QTest::addColumn<bool>("female");
    // Only a JSON boolean true marks a woman.
    QTest::newRow("said so") << QByteArray(R"({"name": "E", "female": true})") << true;
    QTest::newRow("said not") << QByteArray(R"({"name": "E", "female": false})") << false;
    // A missing key reads as false.
    QTest::newRow("not said") << QByteArray(R"({"name": "E"})") << false;
    // The string "true" is not a boolean, so it reads as false.
    QTest::newRow("said in words") << QByteArray(R"({"name": "E", "female": "true"})") << false;
}

void TestHiring::readsWhoIsAWoman()
{
    QFETCH(QByteArray, candidate);
    QFETCH(bool, female);
    // Wraps the candidate into a one-entry designers list.
    useBiography(R"({"Biography": {"Designers": [)" + candidate + "]}}");
    const QList<Resume> list = HiringRules::resumes(Teams::designers);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].female, female);
}

void TestHiring::shippedResumesMatchTheEmployees_data()
{
    // The kind as an int, cast back to Teams::Kind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("identifiers");
    // Empty when each picture name comes from the Team with the candidate's identifier.
    QTest::addColumn<QStringList>("pictures");
    // Whether each raw entry carries a "language" key.
    QTest::addColumn<bool>("knowsLanguages");
    QTest::addColumn<QStringList>("women"); // as the office draws them at a desk
    // One row per kind, checked against the shipped document in the bundled directory.
    QTest::newRow("developers") << int(Teams::developers)
                                << QStringList{"jackpage", "jensenchen", "ryanpeters"} << QStringList{}
                                << true << QStringList{};
    QTest::newRow("designers") << int(Teams::designers)
                               << QStringList{"sallyellison", "chuckallen", "sandylester"} << QStringList{}
                               << false << QStringList{"sallyellison", "sandylester"};
    QTest::newRow("marketers") << int(Teams::marketers) << QStringList{"jeffbreen", "stevehurley", "bazglass"}
                               << QStringList{} << false << QStringList{};
    QTest::newRow("system admins") << int(Teams::systemadmins)
                                   << QStringList{"gregrandolph", "stevechong", "omarbhatt"} << QStringList{}
                                   << false << QStringList{};
    // The mobile kinds list their own picture names.
    QTest::newRow("mobile designers")
        << int(Teams::mobile_designers) << QStringList{"annielutz", "lesliestevens", "stevieavery"}
        << QStringList{"images_picture_annieLutz", "images_picture_leslieStevens",
                       "images_picture_stevieAvery"}
        << false << QStringList{};
    QTest::newRow("mobile developers")
        << int(Teams::mobile_developers) << QStringList{"Newbies", "Experienced", "Experts"}
        << QStringList{"images_picture_mobileNewbies", "images_picture_mobileExperienced",
                       "images_picture_mobileExperts"}
        << true << QStringList{};
}

void TestHiring::shippedResumesMatchTheEmployees()
{
    QFETCH(int, kind);
    QFETCH(QStringList, identifiers);
    QFETCH(QStringList, pictures);
    QFETCH(bool, knowsLanguages);
    QFETCH(QStringList, women);
    // The int column back as a kind.
    const Teams teams(static_cast<Teams::Kind>(kind));
    const QList<Resume> list = HiringRules::resumes(teams);
    // Exactly three candidates are shipped for each kind.
    QCOMPARE(list.size(), 3);
    // The raw entries are read as well, since the presence of the "language" key is not kept in a
    // Resume.
    const QJsonArray raw = JSONManager::shared().resumes(teams.rawValue()).toArray();
    for (int i = 0; i < 3; ++i) {
        const Resume& r = list[i];
        // Each shipped id equals the candidate's place in the list, 0 to 2.
        QCOMPARE(r.id, qint64(i));
        QCOMPARE(r.type, teams.rawValue());
        QCOMPARE(r.identifier, identifiers[i]);
        // The place a stored hire stands for is the candidate's own place.
        QCOMPARE(HiringRules::hiredPlace(teams, r.identifier), qint64(i));
        const QString picture =
            pictures.isEmpty() ? Team::fromRawValue(r.identifier)->pictureName() : pictures[i];
        QCOMPARE(r.picture, picture);
        // The picture name must exist among the bundled images; the failure message names it.
        QVERIFY2(Images::exists(r.picture), qPrintable(r.picture));
        // The name check applies only where the identifier is also a Team.
        if (const auto member = Team::fromRawValue(r.identifier))
            QCOMPARE(r.name, member->displayName());
        // Every text field of the shipped résumés is filled; a failure names the candidate's
        // identifier.
        for (const QString* text : {&r.age, &r.name, &r.salary, &r.additional, &r.position, &r.biography,
                                    &r.birthdate, &r.experience})
            QVERIFY2(!text->isEmpty(), qPrintable(r.identifier));
        // Developers and mobile developers carry "language", the other kinds do not.
        QCOMPARE(raw[i].toObject().contains(QLatin1String("language")), knowsLanguages);
        // The résumé marks exactly the listed identifiers as women.
        QCOMPARE(r.female, women.contains(r.identifier));
    }
}

void TestHiring::priceTable_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("row");
    // Whether the rules give any price for this kind and row.
    QTest::addColumn<bool>("priced");
    QTest::addColumn<qint64>("price");
    // The stability a paid hire adds, as payingForAHire shows: designers row 2 adds 3 and admins
    // row 3 add 15.
    QTest::addColumn<qint64>("gain");
    // Per kind, the price and gain of rows 1 to 3.
    const struct {
        const char* type;
        qint64 prices[3][2];
    } table[] = {
        {"Developers", {{15000, 1}, {50000, 5}, {100000, 10}}},
        {"Designers", {{5000, 1}, {15000, 3}, {25000, 7}}},
        {"Marketers", {{10000, 1}, {14000, 5}, {21000, 10}}},
        {"System", {{5000, 5}, {10000, 10}, {15000, 15}}},
        {"Mobile-Developers", {{1000000, 5}, {1500000, 10}, {2000000, 15}}},
        {"Mobile-Designers", {{1500000, 5}, {3000000, 10}, {6000000, 15}}},
    };
    for (const auto& kind : table) {
        // Row r uses entry r-1, e.g. Designers row 2 gives price 15000 and gain 3.
        for (int row = 1; row <= 3; ++row)
            QTest::addRow("%s row %d", kind.type, row)
                << kind.type << row << true << kind.prices[row - 1][0] << kind.prices[row - 1][1];
        // Row 4 has no price for any kind, which makes a fourth candidate free.
        QTest::addRow("%s row 4 is free", kind.type) << kind.type << 4 << false << qint64(0) << qint64(0);
    }
    // Row 0, an unknown kind and a lowercase raw value all have no price.
    QTest::newRow("row 0") << "Developers" << 0 << false << qint64(0) << qint64(0);
    QTest::newRow("no such kind") << "Interns" << 1 << false << qint64(0) << qint64(0);
    QTest::newRow("kinds are case-sensitive") << "system" << 1 << false << qint64(0) << qint64(0);
}

void TestHiring::priceTable()
{
    QFETCH(QString, type);
    QFETCH(int, row);
    QFETCH(bool, priced);
    QFETCH(qint64, price);
    QFETCH(qint64, gain);
    // Prices are looked up by the raw kind string, not by Teams.
    const auto found = HiringRules::price(type, row);
    QCOMPARE(found.has_value(), priced);
    // Price and gain are compared as one pair.
    if (priced)
        QCOMPARE(*found, (HiringRules::Price{price, gain}));
}

void TestHiring::hiredPlace_data()
{
    QTest::addColumn<int>("kind");
    // The hire key's stored text for the kind.
    QTest::addColumn<QString>("stored");
    // The place the stored text stands for.
    QTest::addColumn<qint64>("place");
    // A stored identifier maps to its place in the kind's list.
    QTest::newRow("jensenchen") << int(Teams::developers) << "jensenchen" << qint64(1);
    // A stored value in another script maps to the same place, here 2, as the identifier
    // ryanpeters does.
    QTest::newRow("райанпитерс") << int(Teams::developers) << "райанпитерс" << qint64(2);
    QTest::newRow("jackpage is the first") << int(Teams::developers) << "jackpage" << qint64(0);
    // An identifier of another kind is unknown to the developers and falls back to place 0.
    QTest::newRow("a designer's name under developers")
        << int(Teams::developers) << "chuckallen" << qint64(0);
    QTest::newRow("чакаллен") << int(Teams::designers) << "чакаллен" << qint64(1);
    QTest::newRow("sandylester") << int(Teams::designers) << "sandylester" << qint64(2);
    QTest::newRow("стивхёрли") << int(Teams::marketers) << "стивхёрли" << qint64(1);
    QTest::newRow("bazglass") << int(Teams::marketers) << "bazglass" << qint64(2);
    QTest::newRow("stevechong") << int(Teams::systemadmins) << "stevechong" << qint64(1);
    QTest::newRow("омарбхатт") << int(Teams::systemadmins) << "омарбхатт" << qint64(2);
    QTest::newRow("леслистивенс") << int(Teams::mobile_designers) << "леслистивенс" << qint64(1);
    QTest::newRow("стивен“стиви”эйвери")
        << int(Teams::mobile_designers) << "стивен“стиви”эйвери" << qint64(2);
    QTest::newRow("Опытные") << int(Teams::mobile_developers) << "Опытные" << qint64(1);
    QTest::newRow("Experts") << int(Teams::mobile_developers) << "Experts" << qint64(2);
    // Matching is case-sensitive: "experts" is unknown and falls back to 0, while "Experts" is 2.
    QTest::newRow("experts is not Experts") << int(Teams::mobile_developers) << "experts" << qint64(0);
}

void TestHiring::hiredPlace()
{
    QFETCH(int, kind);
    QFETCH(QString, stored);
    QFETCH(qint64, place);
    // The rule takes the kind and the stored text and returns the place as qint64.
    QCOMPARE(HiringRules::hiredPlace(static_cast<Teams::Kind>(kind), stored), place);
}

void TestHiring::memberKinds_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("kind");
    // The four desk kinds and their three members each; the mobile kinds have no rows here.
    const char* developers[] = {"jackpage", "jensenchen", "ryanpeters"};
    const char* designers[] = {"sallyellison", "chuckallen", "sandylester"};
    const char* admins[] = {"gregrandolph", "stevechong", "omarbhatt"};
    const char* marketers[] = {"jeffbreen", "stevehurley", "bazglass"};
    for (const char* m : developers)
        QTest::newRow(m) << m << int(Teams::developers);
    for (const char* m : designers)
        QTest::newRow(m) << m << int(Teams::designers);
    for (const char* m : admins)
        QTest::newRow(m) << m << int(Teams::systemadmins);
    for (const char* m : marketers)
        QTest::newRow(m) << m << int(Teams::marketers);
}

void TestHiring::memberKinds()
{
    QFETCH(QString, member);
    QFETCH(int, kind);
    // Each member maps back to the kind it sits under.
    QCOMPARE(int(HiringRules::kindOf(*Team::fromRawValue(member)).kind()), kind);
}

void TestHiring::membersOwnResume_data()
{
    // An empty document means the test reads the bundled one.
    QTest::addColumn<QByteArray>("document"); // empty: the shipped one
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("name");
    // The id expected, or -1 to expect the candidate's hired place instead.
    QTest::addColumn<qint64>("id");
    // One row per member in Team::all, each expected under its display name in the shipped
    // document.
    for (const Team member : Team::all())
        QTest::addRow("shipped %s", qPrintable(member.rawValue()))
            << QByteArray() << member.rawValue() << true << member.displayName() << qint64(-1);
    // The member is found by identifier, not by being first in the list.
    QTest::newRow("not the head of the list") << QByteArray(R"({"Biography": {"Developers": [
        {"id": 0, "name": "Head", "identifier": "jackpage"},
        {"id": 1, "name": "Second", "identifier": "jensenchen"}]}})")
                                              << "jensenchen" << true << "Second" << qint64(1);
    // With two entries of one identifier the first wins, and its id 2 comes with it.
    QTest::newRow("the first of two with the identifier") << QByteArray(R"({"Biography": {"Designers": [
        {"id": 2, "name": "First", "identifier": "sandylester"},
        {"id": 0, "name": "Again", "identifier": "sandylester"}]}})")
                                                          << "sandylester" << true << "First" << qint64(2);
    // Only the member's own kind is searched, so jackpage in the designers' list is not found.
    QTest::newRow("only the member's own kind") << QByteArray(R"({"Biography": {"Designers": [
        {"name": "Wrong list", "identifier": "jackpage"}]}})")
                                                << "jackpage" << false << "" << qint64(0);
    // Identifiers are compared case-sensitively.
    QTest::newRow("identifiers are case-sensitive") << QByteArray(R"({"Biography": {"System": [
        {"name": "Shouting", "identifier": "OMARBHATT"}]}})")
                                                    << "omarbhatt" << false << "" << qint64(0);
    // A member absent from its kind's list has no résumé.
    QTest::newRow("missing from the document")
        << QByteArray(R"({"Biography": {"Marketers": [{"identifier": "jeffbreen"}]}})") << "bazglass" << false
        << "" << qint64(0);
    // A document that does not parse gives no résumé.
    QTest::newRow("not JSON") << QByteArray("{") << "jackpage" << false << "" << qint64(0);
}

void TestHiring::membersOwnResume()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, member);
    QFETCH(bool, found);
    QFETCH(QString, name);
    QFETCH(qint64, id);
    // Rows without a document keep the bundled directory that init set.
    if (!document.isEmpty())
        useBiography(document);
    const Team team = *Team::fromRawValue(member);
    // The member's own résumé, or nullopt when the document has none.
    const std::optional<Resume> resume = HiringRules::resumeOf(team);
    QCOMPARE(resume.has_value(), found);
    if (!found)
        return;
    QCOMPARE(resume->identifier, member);
    QCOMPARE(resume->name, name);
    // Written documents give their ids straight.
    if (id >= 0)
        QCOMPARE(resume->id, id);
    else // the shipped candidates: each one's place is the one a hire of them stands for
        QCOMPARE(resume->id, HiringRules::hiredPlace(HiringRules::kindOf(team), member));
    // The type is compared only for the shipped résumés, since the written documents leave it out.
    if (document.isEmpty())
        QCOMPARE(resume->type, HiringRules::kindOf(team).rawValue());
}

void TestHiring::kindTaps_data()
{
    // Each listed key is filled with "someone", an unknown value that still counts as a hire.
    QTest::addColumn<QStringList>("hired"); // hire keys holding someone
    QTest::addColumn<int>("tapped");
    QTest::addColumn<int>("listed");
    // The kind the screen was opened for.
    QTest::addColumn<int>("openedFor");
    // The rule's answer as an int: stays, switches or locked.
    QTest::addColumn<int>("outcome");
    const int dev = Teams::developers, des = Teams::designers, mar = Teams::marketers,
              sys = Teams::systemadmins, mobileDes = Teams::mobile_designers,
              mobileDev = Teams::mobile_developers;
    const int stays = int(HiringRules::KindTap::Stays), switches = int(HiringRules::KindTap::Switches),
              locked = int(HiringRules::KindTap::Locked);
    // Tapping the listed kind keeps the list as it is.
    QTest::newRow("the kind listed") << QStringList{} << dev << dev << dev << stays;
    // This holds even for a locked kind: the list is already showing it.
    QTest::newRow("the kind listed, though locked") << QStringList{} << mar << mar << dev << stays;
    // No marketer and no designer, so the marketers stay locked.
    QTest::newRow("nobody of the kind yet") << QStringList{"developer"} << mar << des << des << locked;
    // With a developer hired, the developers' tile switches the list.
    QTest::newRow("someone of the kind") << QStringList{"developer"} << dev << des << des << switches;
    // The kind the screen was opened for always opens again, here the designers with nobody hired.
    QTest::newRow("back to the kind opened for") << QStringList{} << des << dev << des << switches;
    // A marketer alone does not open the system admins to a tap, though admins build on marketers.
    QTest::newRow("what it builds on does not open it")
        << QStringList{"marketer"} << sys << mar << mar << locked;
    // A tap switches to either mobile kind with nobody hired, while kindGates shows their résumés
    // still need an admin.
    QTest::newRow("mobile designers are always open") << QStringList{} << mobileDes << dev << dev << switches;
    QTest::newRow("mobile developers are always open")
        << QStringList{} << mobileDev << des << des << switches;
}

void TestHiring::kindTaps()
{
    QFETCH(QStringList, hired);
    QFETCH(int, tapped);
    QFETCH(int, listed);
    QFETCH(int, openedFor);
    QFETCH(int, outcome);
    // Nothing else is stored, so each rule sees only the listed hires and the default level.
    for (const QString& key : hired)
        state().setText(key, QStringLiteral("someone"));
    // Turns an int column back into a Teams value.
    auto kind = [](int k) { return Teams(static_cast<Teams::Kind>(k)); };
    // The rule is compared through int, since KindTap is an enum class.
    QCOMPARE(int(HiringRules::tapKind(kind(tapped), kind(listed), kind(openedFor))), outcome);
}

// ---------------------------------------------------------------------------
// The hiring screen

void TestHiring::listThatFailsToLoadShowsOnlyTheKindsRow()
{
    // Bytes that do not parse leave the developers without candidates.
    useBiography("not a document");
    TeamController* hiring = openHiring(true, Teams::developers);
    QCOMPARE(hiring->resumes().size(), 0);
    // Only the kinds row is left, so the row count is 1.
    QCOMPARE(listOf(hiring)->rowCount(), 1);
    QVERIFY(kindsRow(hiring));
    // A row that is not there opens nothing.
    hiring->didTapResume(1);
    hiring->showResume(-3);
    hiring->showResume(7);
    QVERIFY(!hiring->presentedScreen());
}

void TestHiring::payingForAHire_data()
{
    // Whether the story opened the screen, which makes the hire free.
    QTest::addColumn<bool>("openedByStory");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("row");
    // The expected money after the hire; it may go negative when a card's limit covers the price.
    QTest::addColumn<qint64>("moneyAfter");
    QTest::addColumn<qint64>("purchasedAfter");
    QTest::addColumn<qint64>("stabilityAfter");

    // Developers row 1 costs 15000: the 3000 of money goes first, the other 12000 comes out of the
    // 20000 purchased, leaving 8000, and stability rises by 1.
    QTest::newRow("money first, then purchased money")
        << false << qint64(3000) << qint64(20000) << "" << int(Teams::developers) << 1 << qint64(0)
        << qint64(8000) << qint64(1);
    // Developers row 2 costs 50000, taken from 60000 of money, which leaves 10000; the purchased 5
    // is untouched and stability rises by 5.
    QTest::newRow("money alone is enough")
        << false << qint64(60000) << qint64(5) << "" << int(Teams::developers) << 2 << qint64(10000)
        << qint64(5) << qint64(5);
    // With the card and nothing else, designers row 2 takes money to -15000 while purchased money
    // stays 0; stability rises by 3.
    QTest::newRow("the card's limit counts but is never taken")
        << false << qint64(0) << qint64(0) << "platinum-dark" << int(Teams::designers) << 2 << qint64(-15000)
        << qint64(0) << qint64(3);
    // The story's hire charges nothing and adds no stability, card or not.
    QTest::newRow("the story pays") << true << qint64(0) << qint64(0) << "platinum-dark"
                                    << int(Teams::designers) << 2 << qint64(0) << qint64(0) << qint64(0);
    // Even with money at hand, the story's hire leaves it unchanged.
    QTest::newRow("the story pays, money untouched")
        << true << qint64(3000) << qint64(20000) << "" << int(Teams::developers) << 1 << qint64(3000)
        << qint64(20000) << qint64(0);
    // System admins row 3 costs exactly the 15000 held and adds 15 stability.
    QTest::newRow("a system admin from the office")
        << false << qint64(15000) << qint64(0) << "" << int(Teams::systemadmins) << 3 << qint64(0)
        << qint64(0) << qint64(15);
}

void TestHiring::payingForAHire()
{
    QFETCH(bool, openedByStory);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(QString, card);
    QFETCH(int, kind);
    QFETCH(int, row);
    QFETCH(qint64, moneyAfter);
    QFETCH(qint64, purchasedAfter);
    QFETCH(qint64, stabilityAfter);
    StorageManager& s = state();
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    if (!card.isEmpty())
        s.setChosenCard(card);
    const Teams teams(static_cast<Teams::Kind>(kind));
    // The kind's résumés must open, or the card never shows.
    makeOpenable(teams);
    TeamController* hiring = openHiring(openedByStory, teams);

    // resumes() is 0-based while list rows start at 1 below the kinds row.
    const QString identifier = hiring->resumes().at(row - 1).identifier;
    // Spies on the game handed to the screen by openHiring.
    QSignalSpy changed(&m_stage->game(), &Game::changed);
    tapHire(tapLearnMore(hiring, row));
    // The hire is a step of the game the screen was handed.
    QCOMPARE(changed.count(), 1);

    QCOMPARE(s.money(), moneyAfter);
    QCOMPARE(s.purchasedMoney(), purchasedAfter);
    QCOMPARE(s.stability(), stabilityAfter);
    // The hire key now holds the hired candidate's identifier.
    QCOMPARE(HiringRules::hired(teams), std::optional<QString>(identifier));
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports[0].kind, teams);
    QCOMPARE(m_reports[0].row, row);
    QCOMPARE(m_reports[0].identifier, identifier);
    // The story's hire comes with the story's next step, saved with it.
    QCOMPARE(m_reports[0].followUp.has_value(), openedByStory);
    // The screen closed itself before it reported the hire.
    QCOMPARE(m_stage->navigation()->screens().size(), 1);
    // The root screen was on top when the hire was reported, so the hiring screen had already
    // closed.
    QCOMPARE(m_reports[0].topAtReport, m_stage->navigation()->screens().first());
}

void TestHiring::shortFundsOpenTopUp_data()
{
    QTest::addColumn<bool>("openedByStory");
    QTest::addColumn<qint64>("money");
    QTest::addColumn<qint64>("purchased");
    QTest::addColumn<QString>("card");
    // Whether the hire goes through.
    QTest::addColumn<bool>("hired");
    // Row 1 of the developers costs 15000.
    QTest::newRow("exactly the price") << false << qint64(10000) << qint64(5000) << "" << true;
    QTest::newRow("one short") << false << qint64(10000) << qint64(4999) << "" << false;
    // With the gold-rose card, purchased money of 11500 is exactly enough, so the card covers the
    // other 3500 of the price.
    QTest::newRow("exactly the price with a card")
        << false << qint64(0) << qint64(11500) << "gold-rose" << true;
    // One below that threshold fails.
    QTest::newRow("one short with a card") << false << qint64(0) << qint64(11499) << "gold-rose" << false;
    // A hire from the story costs nothing, yet it is still refused when the funds fall short of
    // the price.
    QTest::newRow("the story tests the funds too") << true << qint64(14999) << qint64(0) << "" << false;
    QTest::newRow("the story, exactly") << true << qint64(15000) << qint64(0) << "" << true;
    // Adding two minimal amounts would overflow; the hire must still be refused rather than the
    // sum wrapping around into a positive balance.
    QTest::newRow("deep debt cannot wrap into funds")
        << false << Money::min << Money::min << "private-dark" << false;
}

void TestHiring::shortFundsOpenTopUp()
{
    QFETCH(bool, openedByStory);
    QFETCH(qint64, money);
    QFETCH(qint64, purchased);
    QFETCH(QString, card);
    QFETCH(bool, hired);
    StorageManager& s = state();
    s.setMoney(money);
    s.setPurchasedMoney(purchased);
    if (!card.isEmpty())
        s.setChosenCard(card);
    // The developers' passage lets their résumés open.
    s.setCurrentLevel(QStringLiteral("Hiring developers"));
    TeamController* hiring = openHiring(openedByStory, Teams::developers);
    tapHire(tapLearnMore(hiring, 1));
    // Row 1 of the developers is jackpage.
    if (hired) {
        QCOMPARE(s.developer(), std::optional<QString>(QStringLiteral("jackpage")));
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_stage->navigation()->screens().size(), 1);
        return;
    }
    // The card closes either way.
    QVERIFY(!hiring->presentedScreen());
    // Short funds push the top-up screen, flagged as opened for insufficient funds.
    auto* topUp = qobject_cast<UITopUpController*>(m_stage->navigation()->top());
    QVERIFY(topUp);
    QVERIFY(topUp->isInsufficientFunds);
    QVERIFY(!s.developer());
    QVERIFY(m_reports.isEmpty());
    // Nothing is charged by a refused hire.
    QCOMPARE(s.money(), money);
    QCOMPARE(s.purchasedMoney(), purchased);
    // Back from the top-up screen the player can try again.
    m_stage->navigation()->pop(false);
    UiTest::settle();
    QCOMPARE(m_stage->navigation()->top(), hiring);
    QVERIFY(tapLearnMore(hiring, 1));
}

void TestHiring::fourthCandidateIsFree()
{
    // Four developer entries; the fourth repeats jackpage under the name "Intern".
    useBiography(R"({"Biography": {"Developers": [
        {"id": 0, "type": "Developers", "identifier": "jackpage"},
        {"id": 1, "type": "Developers", "identifier": "jensenchen"},
        {"id": 2, "type": "Developers", "identifier": "ryanpeters"},
        {"id": 3, "type": "Developers", "identifier": "jackpage", "name": "Intern"}]}})");
    // A stored developer opens the developers without their passage.
    state().setDeveloper(QStringLiteral("ryanpeters"));
    state().setMoney(0);
    TeamController* hiring = openHiring(false, Teams::developers);
    // The kinds row plus four candidates.
    QCOMPARE(listOf(hiring)->rowCount(), 5);
    // Row 4 has no price, so it can be hired with no money at all.
    ResumeVC* card = tapLearnMore(hiring, 4);
    QVERIFY(card);
    QCOMPARE(textOf<Label>(card, "label_name"), QStringLiteral("Intern"));
    tapHire(card);
    // The hire stores the fourth entry's identifier.
    QCOMPARE(state().developer(), std::optional<QString>(QStringLiteral("jackpage")));
    QCOMPARE(state().money(), qint64(0));
    // A free hire adds no stability.
    QCOMPARE(state().stability(), qint64(0));
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(m_reports[0].row, 4);
}

void TestHiring::unknownKindHiresNobody()
{
    // The entry's type names no kind the rules know.
    useBiography(R"({"Biography": {"Developers": [
        {"id": 0, "type": "Interns", "identifier": "jackpage", "name": "Nobody's"}]}})");
    // The stored developer must survive the refused hire.
    state().setDeveloper(QStringLiteral("ryanpeters"));
    state().setMoney(1000000);
    TeamController* hiring = openHiring(false, Teams::developers);
    QSignalSpy changed(&m_stage->game(), &Game::changed);
    tapHire(tapLearnMore(hiring, 1));
    QCOMPARE(state().developer(), std::optional<QString>(QStringLiteral("ryanpeters")));
    // Not one step of the game is taken.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(state().money(), qint64(1000000));
    QVERIFY(m_reports.isEmpty());
    // The screen does not count itself as having hired, so it can still hire later.
    QVERIFY(!hiring->hasHired());
    // The hiring screen stays; only the card has gone.
    QCOMPARE(m_stage->navigation()->top(), hiring);
    QVERIFY(!hiring->presentedScreen());
}

void TestHiring::kindGates_data()
{
    // The kind whose résumés are asked for.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("hired"); // hire keys holding someone
    // The current level, left unchanged when empty.
    QTest::addColumn<QString>("passage");
    QTest::addColumn<bool>("opens");
    const int dev = Teams::developers, des = Teams::designers, mar = Teams::marketers,
              sys = Teams::systemadmins;
    // The developers open at their own passage.
    QTest::newRow("developers at their passage") << dev << QStringList{} << "Hiring developers" << true;
    // Elsewhere, with nobody hired, they stay closed.
    QTest::newRow("developers elsewhere") << dev << QStringList{} << "Start of the way" << false;
    // Once a developer is stored they open anywhere.
    QTest::newRow("developers once one is hired") << dev << QStringList{"developer"} << "" << true;
    // At their passage the designers still need a developer.
    QTest::newRow("designers need a developer even at their passage")
        << des << QStringList{} << "Hiring designers" << false;
    QTest::newRow("designers at their passage")
        << des << QStringList{"developer"} << "Hiring designers" << true;
    // A developer alone does not open the designers away from their passage.
    QTest::newRow("designers elsewhere") << des << QStringList{"developer"} << "" << false;
    // A hired designer keeps the designers open anywhere.
    QTest::newRow("a designer keeps designers open")
        << des << QStringList{"developer", "designer"} << "" << true;
    // A hired designer opens the marketers anywhere.
    QTest::newRow("marketers once a designer is hired") << mar << QStringList{"designer"} << "" << true;
    // The marketers open at their passage with nobody hired.
    QTest::newRow("marketers at their passage") << mar << QStringList{} << "Hiring marketers" << true;
    QTest::newRow("marketers elsewhere") << mar << QStringList{"developer"} << "" << false;
    // A stored admin does not replace the marketer the admins need.
    QTest::newRow("admins need a marketer")
        << sys << QStringList{"systemAdmin"} << "Hiring system admins" << false;
    QTest::newRow("admins at their passage")
        << sys << QStringList{"marketer"} << "Hiring system admins" << true;
    QTest::newRow("admins elsewhere") << sys << QStringList{"marketer"} << "" << false;
    // The mobile designers need an admin; the other three kinds do not count.
    QTest::newRow("mobile designers need an admin")
        << int(Teams::mobile_designers) << QStringList{"developer", "designer", "marketer"} << "" << false;
    QTest::newRow("mobile designers with an admin")
        << int(Teams::mobile_designers) << QStringList{"systemAdmin"} << "" << true;
    // An admin opens the mobile developers.
    QTest::newRow("mobile developers with an admin")
        << int(Teams::mobile_developers) << QStringList{"systemAdmin"} << "" << true;
}

void TestHiring::kindGates()
{
    QFETCH(int, kind);
    QFETCH(QStringList, hired);
    QFETCH(QString, passage);
    QFETCH(bool, opens);
    for (const QString& key : hired)
        state().setText(key, QStringLiteral("someone"));
    // An empty passage leaves the level as it is.
    if (!passage.isEmpty())
        state().setCurrentLevel(passage);
    const Teams teams(static_cast<Teams::Kind>(kind));
    // The rule and the screen must agree for each row.
    QCOMPARE(HiringRules::canOpenResume(teams), opens);

    TeamController* hiring = openHiring(true, teams);
    // The second candidate: never the one a stored "someone" stands for.
    const bool opened = tapLearnMore(hiring, 2) != nullptr;
    QCOMPARE(opened, opens);
    // The alert's title is the kind's localized alert text; an open kind shows none.
    if (!opens)
        QCOMPARE(shownAlertTitle(), Strings::localized(HiringRules::alertKey(teams)));
    else
        QVERIFY(shownAlertTitle().isEmpty());
}

void TestHiring::kindsRowSwitchesOnlyToOpenKinds()
{
    // A developer is stored, so the developers' tile is open and the marketers' is not.
    state().setDeveloper(QStringLiteral("jackpage"));
    TeamController* hiring = openHiring(true, Teams::designers);
    // Looks the tile list up again each time, since switching kinds rebuilds the row.
    auto kinds = [this, hiring] { return UiTest::child<TableView>(kindsRow(hiring), "collectionView_kind"); };
    // The tile of the kind opened for is marked.
    QVERIFY(kindCell(kindsRow(hiring), Teams::designers)->isSelected());
    QCOMPARE(hiring->resumes()[0].type, QStringLiteral("Designers"));

    // No marketer yet: the list stays, and so does the row's mark.
    tapKind(hiring, Teams::marketers);
    QCOMPARE(hiring->currentTeam(), Teams(Teams::designers));
    QCOMPARE(hiring->resumes()[0].type, QStringLiteral("Designers"));
    QVERIFY(!kindCell(kindsRow(hiring), Teams::marketers)->isSelected());
    QVERIFY(kindCell(kindsRow(hiring), Teams::designers)->isSelected());
    QCOMPARE(shownAlertTitle(), Strings::localized(HiringRules::alertKey(Teams::marketers)));
    // The alert has to go before the next tap can reach the row.
    dismissAlert();

    // A hired kind and the mobile kinds switch.
    tapKind(hiring, Teams::developers);
    QCOMPARE(hiring->currentTeam(), Teams(Teams::developers));
    QCOMPARE(hiring->resumes()[0].identifier, QStringLiteral("jackpage"));
    // The mobile designers switch though no admin is stored.
    tapKind(hiring, Teams::mobile_designers);
    QCOMPARE(hiring->currentTeam(), Teams(Teams::mobile_designers));
    QCOMPARE(hiring->resumes()[0].identifier, QStringLiteral("annielutz"));
    // The kinds row plus the three mobile designers.
    QCOMPARE(listOf(hiring)->rowCount(), 4);
    QVERIFY(kindCell(kindsRow(hiring), Teams::mobile_designers)->isSelected());
    QVERIFY(!kindCell(kindsRow(hiring), Teams::developers)->isSelected());
    // The rebuilt row stays where the player had scrolled it.
    const int offset = kinds()->contentOffset();
    QVERIFY(offset > 0);

    // A drag up that starts on the row scrolls the list, not the row.
    const QPoint onRow = UiTest::centreOf(kindCell(kindsRow(hiring), Teams::mobile_designers));
    UiTest::dragFrom(m_stage->window(), onRow, onRow - QPoint(0, 60));
    UiTest::settle();
    QCOMPARE(listOf(hiring)->verticalScrollBar()->value(), 60);
    QCOMPARE(kinds()->contentOffset(), offset);
    // A drag is no tap: the listed kind stays.
    QCOMPARE(hiring->currentTeam(), Teams(Teams::mobile_designers));
    // A drag sideways scrolls the row.
    const QPoint onRowNow = UiTest::centreOf(kindCell(kindsRow(hiring), Teams::mobile_designers));
    UiTest::dragFrom(m_stage->window(), onRowNow, onRowNow + QPoint(200, 0));
    // A 200-point drag to the right lowers the row's offset by 200.
    QCOMPARE(kinds()->contentOffset(), offset - 200);
    QCOMPARE(hiring->currentTeam(), Teams(Teams::mobile_designers));
}

void TestHiring::hiredLook_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stored");
    // The 1-based row expected to look hired, or 0 for none.
    QTest::addColumn<int>("hiredRow"); // 0: nobody looks hired
    QTest::newRow("nobody hired") << int(Teams::developers) << "" << 0;
    QTest::newRow("ryanpeters") << int(Teams::developers) << "ryanpeters" << 3;
    QTest::newRow("jackpage") << int(Teams::developers) << "jackpage" << 1;
    // An unknown stored value counts as place 0, so the first row looks hired.
    QTest::newRow("an unknown value is the first") << int(Teams::developers) << "someone" << 1;
    QTest::newRow("Опытные") << int(Teams::mobile_developers) << "Опытные" << 2;
    QTest::newRow("chuckallen") << int(Teams::designers) << "chuckallen" << 2;
}

void TestHiring::hiredLook()
{
    QFETCH(int, kind);
    QFETCH(QString, stored);
    QFETCH(int, hiredRow);
    const Teams teams(static_cast<Teams::Kind>(kind));
    // Stores the value under the kind's hire key, as a hire would.
    if (!stored.isEmpty())
        state().setText(HiringRules::hireKey(teams), stored);
    // The kind must open, or the list would still show the hired look but no other card could be
    // opened.
    makeOpenable(teams);
    TeamController* hiring = openHiring(true, teams);
    for (int row = 1; row <= 3; ++row) {
        TeamMemberShopCell* cell = memberCell(hiring, row);
        QVERIFY(cell);
        const bool hired = row == hiredRow;
        QCOMPARE(cell->isShownHired(), hired);
        auto* button = UiTest::child<UIDefaultButton>(cell, "button_learnMore");
        QVERIFY(button);
        // A hired row's button reads "purchased"; every other row reads the "learnMore" text in
        // upper case.
        QCOMPARE(button->title(), hired ? Strings::localized(QStringLiteral("purchased"))
                                        : Strings::localized(QStringLiteral("learnMore")).toUpper());
        auto* face = UiTest::child<View>(button, "view_main");
        QVERIFY(face);
        // A hired button is grey 4D4D4D; any other is blue 2859EB.
        QCOMPARE(face->backgroundColor(), hired ? QColor(0x4D, 0x4D, 0x4D) : QColor(0x28, 0x59, 0xEB));
    }
    // The hired candidate's button presents nothing.
    if (hiredRow > 0)
        QVERIFY2(!tapLearnMore(hiring, hiredRow), "the hired candidate's button does nothing");
}

void TestHiring::hireIsTakenOnce()
{
    // Developers open at their passage, but the screen is opened from the office, so the hire is
    // paid.
    state().setCurrentLevel(QStringLiteral("Hiring developers"));
    state().setMoney(1000000);
    TeamController* hiring = openHiring(false, Teams::developers);
    ResumeVC* card = tapLearnMore(hiring, 2);
    QVERIFY(card);
    QSignalSpy hireTaps(card, &ResumeVC::didTapHire);
    QSignalSpy hires(hiring, &TeamController::didHireTeam);
    QVERIFY(hires.isValid());
    const QPoint hire = UiTest::centreOf(UiTest::child<UIDefaultButton>(card, "button_hire"));
    // Two taps on the same point; the first hires and closes the card.
    UiTest::tapAt(m_stage->window(), hire);
    UiTest::tapAt(m_stage->window(), hire);
    QCOMPARE(hireTaps.count(), 1); // the card reports one hire tap
    // The screen itself refuses a second hire however it is asked.
    hiring->hire(hiring->resumes()[2], 3);
    hiring->didTapResume(1);
    hiring->selectTeam(Teams::mobile_designers);
    UiTest::settle();
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(hires.count(), 1);
    const QList<QVariant> report = hires.first();
    // The report carries the developers, row 2 and jensenchen.
    QCOMPARE(argumentAs<Teams>(report.at(0)), std::optional<Teams>(Teams::developers));
    QCOMPARE(report.at(1).toInt(), 2);
    QCOMPARE(report.at(2).toString(), QStringLiteral("jensenchen"));
    // Hired from the office: the story has no next step to show.
    const auto followUp = argumentAs<std::optional<StoryRules::Applied>>(report.at(3));
    QVERIFY(followUp);
    QVERIFY(!followUp->has_value());
    QCOMPARE(state().developer(), std::optional<QString>(QStringLiteral("jensenchen")));
    // Row 2 costs 50000 and adds 5 stability.
    QCOMPARE(state().money(), qint64(1000000 - 50000));
    QCOMPARE(state().stability(), qint64(5));
}

void TestHiring::navigationBarTakesOnlyItsButton()
{
    makeOpenable(Teams::developers);
    // At 500 points high the first candidate can be scrolled up under the title.
    m_stage->window()->resize(390, 500); // short enough for the list to scroll under the bar
    TeamController* hiring = openHiring(true, Teams::developers);
    auto* bar = UiTest::child<NavigationView>(hiring, "view_navigation");
    QVERIFY(bar);
    QSignalSpy backTaps(bar, &NavigationView::didTapBack);
    auto* titleLabel = UiTest::child<Label>(bar, "label_title");
    QVERIFY(titleLabel);
    // The bar's title label shows the localized "shop_team" text and matches the bar's title().
    QCOMPARE(titleLabel->text(), Strings::localized(QStringLiteral("shop_team")));
    QCOMPARE(bar->title(), titleLabel->text());
    // Scroll the first candidate's button up under the bar's title.
    TeamMemberShopCell* cell = memberCell(hiring, 1);
    QVERIFY(cell);
    auto* learnMore = UiTest::child<UIDefaultButton>(cell, "button_learnMore");
    QVERIFY(learnMore);
    const QPoint title = UiTest::centreOf(titleLabel);
    const int buttonTop = learnMore->mapTo(listOf(hiring)->widget(), QPoint(0, 0)).y();
    // Scrolls so the button's top is 20 points above the title's centre, e.g. a button at 400 and
    // a title centre at 40 give a scroll of 380.
    listOf(hiring)->verticalScrollBar()->setValue(buttonTop + 20 - title.y());
    // The title's centre now lies over the button.
    QVERIFY(learnMore->rect().contains(learnMore->mapFrom(m_stage->window(), title)));
    UiTest::tapAt(m_stage->window(), title);
    UiTest::settle();
    auto* card = qobject_cast<ResumeVC*>(hiring->presentedScreen());
    // The title lets the tap through to the button beneath.
    QVERIFY2(card, "a tap on the bar's title reaches the list beneath");
    // Closes the card without a hire before the back button is tried.
    card->hideCard();
    UiTest::settle();

    // The tap on the title was not taken as a back tap.
    QCOMPARE(backTaps.count(), 0);
    // The back button is the bar's own.
    m_stage->tap(UiTest::child<ImageButton>(bar, "button_back"));
    QCOMPARE(backTaps.count(), 1);
    UiTest::settle();
    // The back button closes the hiring screen and reports no hire.
    QCOMPARE(m_stage->navigation()->screens().size(), 1);
    QVERIFY(m_reports.isEmpty());
}

// ---------------------------------------------------------------------------
// The résumé card

void TestHiring::resumeCardShowsCandidate_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("age");
    // Whether the additional section is shown.
    QTest::addColumn<bool>("sectionShown");
    QTest::addColumn<QString>("sectionTitle");
    // The position badge's colours as a RoundedViewColors kind.
    QTest::addColumn<int>("colors");
    // The birthdate followed by the age in parentheses.
    QTest::addColumn<QString>("birthLine");
    const QString languages = Strings::localized(QStringLiteral("languages"));
    const QString programs = Strings::localized(QStringLiteral("programs"));
    // Developers title the section "languages".
    QTest::newRow("developer") << "Developers" << qint64(0) << "23" << true << languages
                               << int(RoundedViewColors::weak) << "May 9 (23)";
    // Designers and marketers title it "programs".
    QTest::newRow("designer") << "Designers" << qint64(1) << "30" << true << programs
                              << int(RoundedViewColors::medium) << "May 9 (30)";
    QTest::newRow("marketer") << "Marketers" << qint64(2) << "41" << true << programs
                              << int(RoundedViewColors::best) << "May 9 (41)";
    // System admins hide the section.
    QTest::newRow("system admin") << "System" << qint64(5) << "27" << false << ""
                                  << int(RoundedViewColors::best) << "May 9 (27)";
    // An empty age leaves empty parentheses, "May 9 ()".
    QTest::newRow("mobile developers") << "Mobile-Developers" << qint64(1) << "" << false << ""
                                       << int(RoundedViewColors::medium) << "May 9 ()";
    QTest::newRow("mobile designers") << "Mobile-Designers" << qint64(0) << "26" << false << ""
                                      << int(RoundedViewColors::weak) << "May 9 (26)";
    // An unknown kind still shows the section, with an empty title.
    QTest::newRow("unknown kind") << "Interns" << qint64(-1) << "19" << true << ""
                                  << int(RoundedViewColors::best) << "May 9 (19)";
}

void TestHiring::resumeCardShowsCandidate()
{
    QFETCH(QString, type);
    QFETCH(qint64, id);
    QFETCH(QString, age);
    QFETCH(bool, sectionShown);
    QFETCH(QString, sectionTitle);
    QFETCH(int, colors);
    QFETCH(QString, birthLine);
    Resume r = candidate(type, QStringLiteral("x"), id);
    r.age = age;
    r.birthdate = QStringLiteral("May 9");
    r.position = QStringLiteral("Tag");
    r.additional = QStringLiteral("Things");
    ResumeVC card(r);
    auto* view = UiTest::child<UIResumeView>(&card, "view_resume");
    auto* additional = UiTest::child<QWidget>(&card, "stackView_additional");
    auto* position = UiTest::child<UIRoundedView>(&card, "view_position");
    QVERIFY(view && additional && position);
    QCOMPARE(textOf<Label>(view, "label_birthdate"), birthLine);
    QCOMPARE(!additional->isHidden(), sectionShown);
    QCOMPARE(textOf<Label>(view, "label_section_additional"), sectionTitle);
    QCOMPARE(textOf<Label>(position, "label_title"), QStringLiteral("Tag"));
    QCOMPARE(int(position->colors().kind()), colors);
    // The badge's colours are laid out on demand before they are read.
    position->layoutIfNeeded();
    const RoundedViewColors expected(static_cast<RoundedViewColors::Kind>(colors));
    // The badge shows the top and bottom colours of the kind expected.
    QCOMPARE(position->shownColors(), (QList<QColor>{expected.top(), expected.bottom()}));
    // The hidden section takes no room.
    view->resize(390, view->heightFor(390));
    const int withSection = view->heightFor(390);
    // Flips the section. If it was shown, hiding it must make the résumé shorter; if it was
    // hidden, showing it must not.
    additional->setHidden(!additional->isHidden());
    QCOMPARE(view->heightFor(390) < withSection, sectionShown);
}

void TestHiring::resumeCardDrag_data()
{
    // The drag offsets handed to the card in order, each measured from where the drag began.
    QTest::addColumn<QList<qreal>>("moves");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<qreal>("offset");
    // 20 points only moves the card.
    QTest::newRow("a little") << QList<qreal>{20} << false << qreal(20);
    // The card closes only past 50: exactly 50 moves it.
    QTest::newRow("exactly 50 only moves") << QList<qreal>{10, 50} << false << qreal(50);
    // 50.5 closes it.
    QTest::newRow("50.5 closes") << QList<qreal>{10, 50.5} << true << qreal(0);
    // Upward drags do not move the card.
    QTest::newRow("upwards does nothing") << QList<qreal>{-30} << false << qreal(0);
    // An upward move after a downward one keeps the card at 30.
    QTest::newRow("up after down keeps the last downward place")
        << QList<qreal>{30, -5} << false << qreal(30);
    // Once closing, the card ignores further moves.
    QTest::newRow("after closing the finger has no effect") << QList<qreal>{60, 20} << true << qreal(0);
}

void TestHiring::resumeCardDrag()
{
    QFETCH(QList<qreal>, moves);
    QFETCH(bool, closes);
    QFETCH(qreal, offset);
    state().setCurrentLevel(QStringLiteral("Hiring developers"));
    TeamController* hiring = openHiring(true, Teams::developers);
    ResumeVC* card = tapLearnMore(hiring, 1);
    QVERIFY(card);
    auto* view = UiTest::child<UIResumeView>(card, "view_resume");
    QVERIFY(view);
    // The card's resting top, which the drag offset adds to.
    const int restingTop = view->y();
    for (qreal y : moves)
        card->swipeDown(Gestures::State::Changed, QPointF(0, y));
    QCOMPARE(card->isClosing(), closes);
    if (!closes) {
        QCOMPARE(card->dragOffset(), offset);
        // The card sits the rounded offset below where it rested.
        QCOMPARE(view->y(), restingTop + qRound(offset));
        return;
    }
    // A closing card takes no more input.
    QVERIFY(!ui::userInteractionEnabled(view));
    // Watches the card so its deletion can be seen.
    QPointer<ResumeVC> gone(card);
    UiTest::settle();
    // Runs the pending deferred deletions, so a card deleted with deleteLater is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);
    QVERIFY(!hiring->presentedScreen());
    // Closing by drag hires nobody.
    QVERIFY(m_reports.isEmpty());
}

void TestHiring::resumeCardClosesByDragAndLeavesNothingBehind()
{
    state().setCurrentLevel(QStringLiteral("Hiring developers"));
    TeamController* hiring = openHiring(true, Teams::developers);
    ResumeVC* card = tapLearnMore(hiring, 1);
    QVERIFY(card);
    auto* overlay = UiTest::child<View>(card, "view_overlay");
    auto* view = UiTest::child<UIResumeView>(card, "view_resume");
    QVERIFY(overlay && view);
    // The dim overlay is fully shown while the card is up.
    QVERIFY(ui::alpha(overlay) > 0.99);
    const QPoint handle = UiTest::centreOf(UiTest::child<ImageView>(view, "imageView_swipe"));
    // Drags the handle 120 points down, past the closing threshold.
    UiTest::dragFrom(m_stage->window(), handle, handle + QPoint(0, 120));
    QVERIFY(card->isClosing());
    // Interrupt the slide-down: the card is dismissed all the same.
    ui::animateGeometry(view, view->geometry(), 0);
    UiTest::settle();
    QVERIFY(!hiring->presentedScreen());
    // Nothing invisible stays in the way: the list takes taps again.
    QVERIFY(tapLearnMore(hiring, 2));
}

void TestHiring::otherOptionsOnlyCloses()
{
    state().setCurrentLevel(QStringLiteral("Hiring developers"));
    state().setMoney(77);
    TeamController* hiring = openHiring(true, Teams::developers);
    // Row 3 of the developers is Ryan Peters.
    ResumeVC* card = tapLearnMore(hiring, 3);
    QVERIFY(card);
    QCOMPARE(textOf<Label>(card, "label_name"), QStringLiteral("Ryan Peters"));
    QSignalSpy hireTaps(card, &ResumeVC::didTapHire);
    // The other-options button closes the card without a hire tap.
    m_stage->tap(UiTest::child<TextButton>(card, "button_other"));
    QCOMPARE(hireTaps.count(), 0);
    UiTest::settle();
    QVERIFY(!hiring->presentedScreen());
    QCOMPARE(m_stage->navigation()->top(), hiring);
    QVERIFY(!state().developer());
    // Money and hires are untouched.
    QCOMPARE(state().money(), qint64(77));
    QVERIFY(m_reports.isEmpty());
}

// ---------------------------------------------------------------------------
// The member card on the game screen

void TestHiring::memberCardShowsTheirOwnResume_data()
{
    QTest::addColumn<QString>("member");
    // The raw value of the kind whose shipped list holds the member.
    QTest::addColumn<QString>("kind");
    QTest::newRow("jackpage") << "jackpage"
                              << "Developers";
    QTest::newRow("jensenchen") << "jensenchen"
                                << "Developers";
    QTest::newRow("ryanpeters") << "ryanpeters"
                                << "Developers";
    QTest::newRow("sandylester") << "sandylester"
                                 << "Designers";
    QTest::newRow("gregrandolph") << "gregrandolph"
                                  << "System";
    QTest::newRow("omarbhatt") << "omarbhatt"
                               << "System";
    QTest::newRow("jeffbreen") << "jeffbreen"
                               << "Marketers";
}

void TestHiring::memberCardShowsTheirOwnResume()
{
    QFETCH(QString, member);
    QFETCH(QString, kind);
    const Team team = *Team::fromRawValue(member);
    MemberView card;
    QSignalSpy replaced(&card, &MemberView::didTapReplace);
    // Configured first for another member, so the second call must replace every field.
    card.configure(Team::bazglass, HiringRules::resumeOf(Team::bazglass));
    card.configure(team, HiringRules::resumeOf(team));
    // The person at the desk, not whoever heads the kind's list.
    std::optional<Resume> own;
    // Finds the member's own entry among the three shipped ones.
    for (int place = 0; place < 3 && !own; ++place) {
        const auto resume = Resume::fromJson(JSONManager::shared().resumes(kind)[place]);
        if (resume && resume->identifier == member)
            own = resume;
    }
    QVERIFY(own);
    auto* picture = UiTest::child<ImageView>(&card, "imageView_picture");
    auto* position = UiTest::child<UIRoundedView>(&card, "view_position");
    QVERIFY(picture && position);
    QCOMPARE(card.member(), team);
    QCOMPARE(textOf<Label>(&card, "label_name"), team.displayName());
    QCOMPARE(picture->image(), team.pictureName());
    QCOMPARE(textOf<Label>(&card, "label_salary"), own->salary);
    QCOMPARE(textOf<Label>(&card, "label_experience"), own->experience);
    QCOMPARE(textOf<Label>(&card, "label_birthdate"), QStringLiteral("Born ") + own->birthdate);
    QCOMPARE(textOf<Label>(position, "label_title"), own->position);
    // The badge's colours follow the résumé's id.
    QCOMPARE(position->colors(), RoundedViewColors::forId(own->id));
    // "Replace" tells about the one shown.
    UiTest::child<ReplaceButton>(&card, "button_replace")->click();
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(argumentAs<Team>(replaced.first().first()), std::optional<Team>(team));

    // Without a document only the member's own picture and name are left.
    useBiography("");
    card.configure(team, HiringRules::resumeOf(team));
    QCOMPARE(textOf<Label>(&card, "label_name"), team.displayName());
    QCOMPARE(textOf<Label>(&card, "label_salary"), QString());
    QCOMPARE(textOf<Label>(&card, "label_birthdate"), QStringLiteral("Born "));
    QCOMPARE(position->colors(), RoundedViewColors(RoundedViewColors::weak));
}

void TestHiring::designerIsDressedAsTheirResumeSays_data()
{
    QTest::addColumn<QString>("designer");
    QTest::addColumn<QString>("body");
    // The résumés here say the opposite of the shipped ones.
    QTest::newRow("a woman by her résumé") << "chuckallen"
                                           << "images_female_body";
    QTest::newRow("a man by his résumé") << "sallyellison"
                                         << "images_man_body";
}

// Who is drawn as a woman is the résumé's to say, not the office's.
void TestHiring::designerIsDressedAsTheirResumeSays()
{
    QFETCH(QString, designer);
    QFETCH(QString, body);
    // sallyellison has no "female" key and chuckallen has it true.
    useBiography(R"({"Biography": {"Designers": [
        {"id": 0, "name": "Sally Ellison", "type": "Designers", "identifier": "sallyellison"},
        {"id": 1, "name": "Chuck Allen", "type": "Designers", "identifier": "chuckallen", "female": true}]}})");
    // The stored designer decides who sits at the designer's desk.
    state().setDesigner(designer);
    openGame();
    Office* office = officeScene();
    QVERIFY(office && office->designer_human && office->designer_human->body);
    QVERIFY(!office->designer_human->isHidden());
    // The body texture follows the résumé's "female" flag.
    QCOMPARE(office->designer_human->body->texture(), body);
}

void TestHiring::replaceOpensHiringForTheMembersKind_data()
{
    // The hire key the member is stored under.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("member");
    QTest::addColumn<int>("kind");
    QTest::newRow("omarbhatt") << "systemAdmin"
                               << "omarbhatt" << int(Teams::systemadmins);
    QTest::newRow("jeffbreen") << "marketer"
                               << "jeffbreen" << int(Teams::marketers);
    QTest::newRow("bazglass") << "marketer"
                              << "bazglass" << int(Teams::marketers);
    QTest::newRow("sallyellison") << "designer"
                                  << "sallyellison" << int(Teams::designers);
    QTest::newRow("ryanpeters") << "developer"
                                << "ryanpeters" << int(Teams::developers);
}

void TestHiring::replaceOpensHiringForTheMembersKind()
{
    QFETCH(QString, key);
    QFETCH(QString, member);
    QFETCH(int, kind);
    // Stores the member under the key, as a hire would.
    state().setText(key, member);
    openGame();
    // Hides the story views so the office badges take taps.
    m_game->hideViews();
    UiTest::settle();
    Office* office = officeScene();
    // Picks the badge for the key; any key not listed is taken as the system admin's.
    SceneNode* badge = key == QLatin1String("developer")  ? office->view_developer_name
                       : key == QLatin1String("designer") ? office->view_designer_name
                       : key == QLatin1String("marketer") ? office->view_marketer_name
                                                          : office->view_sysAdmin_name;
    tapEmployee(badge);
    QVERIFY(GameScreenParts::memberCardShown(m_game));
    MemberView* card = memberCard();
    QVERIFY(card);
    QCOMPARE(card->member(), *Team::fromRawValue(member));
    QCOMPARE(textOf<Label>(card, "label_name"), Team::fromRawValue(member)->displayName());
    // The card fits inside the game screen.
    QVERIFY(m_game->rect().contains(card->geometry()));

    m_stage->tap(UiTest::child<ReplaceButton>(card, "button_replace"));
    UiTest::settle();
    auto* hiring = qobject_cast<TeamController*>(m_stage->navigation()->top());
    QVERIFY(hiring);
    // Replace opens hiring from the office, not from the story, so the hire is paid.
    QVERIFY(!hiring->openedByStory());
    QCOMPARE(int(hiring->currentTeam().kind()), kind);
    // The member's kind lists its three candidates.
    QCOMPARE(hiring->resumes().size(), 3);
}

void TestHiring::replacementIsChargedAndStoryStays()
{
    StorageManager& s = state();
    s.setDeveloper(QStringLiteral("jackpage"));
    // 120000 covers developers row 3, which costs 100000.
    s.setMoney(120000);
    // The passage must stay as it is after an office hire.
    s.setCurrentLevel(QStringLiteral("Start of the way"));
    openGame();
    m_game->hideViews();
    UiTest::settle();
    tapEmployee(officeScene()->view_developer_name);
    m_stage->tap(UiTest::child<ReplaceButton>(memberCard(), "button_replace"));
    UiTest::settle();
    auto* hiring = qobject_cast<TeamController*>(m_stage->navigation()->top());
    QVERIFY(hiring);
    tapHire(tapLearnMore(hiring, 3));

    QCOMPARE(m_stage->navigation()->top(), m_game);
    QCOMPARE(s.developer(), std::optional<QString>(QStringLiteral("ryanpeters")));
    // 120000 less 100000 leaves 20000; row 3 adds 10 stability.
    QCOMPARE(s.money(), qint64(20000));
    QCOMPARE(s.stability(), qint64(10));
    QCOMPARE(s.currentLevel(), QStringLiteral("Start of the way"));
    // The money view shows the new balance as "$20,000".
    QCOMPARE(UiTest::child<DataView>(m_game, "view_money")->text(), QStringLiteral("$20,000"));
    QCOMPARE(officeScene()->developer_name->text(), Strings::localized(QStringLiteral("ryanpeters")));
    // The card is still up, now about whoever took the desk.
    QVERIFY(GameScreenParts::memberCardShown(m_game));
    QCOMPARE(memberCard()->member(), Team(Team::ryanpeters));
    QCOMPARE(textOf<Label>(memberCard(), "label_name"), Team(Team::ryanpeters).displayName());
}

void TestHiring::swipesIgnoredWhileMemberCardShown()
{
    state().setMarketer(QStringLiteral("bazglass"));
    openGame();
    m_game->hideViews();
    UiTest::settle();
    tapEmployee(officeScene()->view_marketer_name);
    QVERIFY(GameScreenParts::memberCardShown(m_game));
    const QRect shown = memberCard()->geometry();

    // An upward drag, which would bring the story back if the card were not up.
    UiTest::dragFrom(m_stage->window(), QPoint(195, 200), QPoint(195, 30));  // up: would bring the story back
    UiTest::dragFrom(m_stage->window(), QPoint(195, 200), QPoint(195, 400)); // down
    UiTest::settle();
    QVERIFY(GameScreenParts::memberCardShown(m_game));
    // The story panel and the swipe hints stay hidden.
    QCOMPARE(ui::alpha(StoryViewParts::panel(m_game)), 0.0);
    QCOMPARE(ui::alpha(UiTest::child<QWidget>(m_game, "stackView_swipe")), 0.0);
    // The card does not move with the drags.
    QCOMPARE(memberCard()->geometry(), shown);
    // Taps meant for the office are swallowed while the card is up.
    QVERIFY(officeScene()->isDisabled);
}

void TestHiring::dismissHidesCardAndShowsHint()
{
    state().setDesigner(QStringLiteral("sallyellison"));
    openGame();
    // The card is placed outside the screen until a badge is tapped.
    QVERIFY2(!m_game->rect().intersects(memberCard()->geometry()), "the card waits off screen");
    m_game->hideViews();
    UiTest::settle();
    tapEmployee(officeScene()->view_designer_name);
    QVERIFY(GameScreenParts::memberCardShown(m_game));
    // The dim overlay is shown while the card is up.
    QCOMPARE(ui::alpha(UiTest::child<View>(m_game, "view_zavOverlay")), 1.0);

    m_stage->tap(UiTest::child<TextButton>(memberCard(), "button_dismiss"));
    // Advances one second, long enough for the card to leave.
    UiTest::advance(1.0);
    QVERIFY(GameScreenParts::memberCardAway(m_game));
    // The office takes taps again.
    QVERIFY(!officeScene()->isDisabled);
    QCOMPARE(ui::alpha(UiTest::child<View>(m_game, "view_zavOverlay")), 0.0);
    QVERIFY(!m_game->rect().intersects(memberCard()->geometry()));
    // The swipe hints come back.
    QVERIFY(ui::alpha(UiTest::child<QWidget>(m_game, "stackView_swipe")) > 0.9);
    // The swipes work again: up brings the story back.
    UiTest::dragFrom(m_stage->window(), QPoint(195, 600), QPoint(195, 400));
    UiTest::advance(1.0);
    QCOMPARE(ui::alpha(StoryViewParts::panel(m_game)), 1.0);
}

void TestHiring::replaceButtonShrinksWhileHeld()
{
    MemberView card;
    // A résumé is configured so the card has its full height for layout.
    card.configure(Team::omarbhatt, HiringRules::resumeOf(Team::omarbhatt));
    card.resize(358, card.heightFor(358));
    card.show();
    // The card must be on screen for mouse events to reach it.
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    auto* button = UiTest::child<ReplaceButton>(&card, "button_replace");
    QVERIFY(button);
    auto* face = UiTest::child<View>(button, "view_background");
    QVERIFY(face);
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    // Advances by the button's highlight time so the press animation ends.
    UiTest::advance(ReplaceButton::highlightSeconds);
    // While held, the button's face is scaled to 90 percent.
    QCOMPARE(ui::transform(face), QTransform::fromScale(0.9, 0.9));
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    UiTest::advance(ReplaceButton::highlightSeconds);
    // After release it returns to its normal size.
    QVERIFY(ui::transform(face).isIdentity());
}

void TestHiring::startingOverPutsTheCardAway()
{
    state().setSystemAdmin(QStringLiteral("stevechong"));
    openGame();
    m_game->hideViews();
    UiTest::settle();
    tapEmployee(officeScene()->view_sysAdmin_name);
    QVERIFY(GameScreenParts::memberCardShown(m_game));
    // Starting over puts the member card away.
    m_game->startOver();
    UiTest::settle();
    QVERIFY(GameScreenParts::memberCardAway(m_game));
    QVERIFY(!m_game->rect().intersects(memberCard()->geometry()));
    // The card's dimming is gone; the office stays dimmed only behind the
    // mentor, who speaks the first passage.
    const Level* first = Level::find(state().currentLevel());
    QVERIFY(first);
    // The overlay stays only when the mentor speaks that passage's text.
    QCOMPARE(ui::alpha(UiTest::child<View>(m_game, "view_zavOverlay")), Mentor::speaks(first->text) ? 1.0 : 0.0);
}

void TestHiring::hireButtonOpensOneHiringScreen()
{
    // With a developer stored, the hire button opens the designers.
    state().setDeveloper(QStringLiteral("jackpage"));
    openGame();
    m_game->openHiring();
    // A second call before the first screen is in place.
    m_game->openHiring(); // a second tap while the first screen slides in
    UiTest::settle();
    // The root, the game and a single hiring screen.
    QCOMPARE(m_stage->navigation()->screens().size(), 3);
    auto* hiring = qobject_cast<TeamController*>(m_stage->navigation()->top());
    QVERIFY(hiring);
    QCOMPARE(hiring->currentTeam(), Teams(Teams::designers));
}

void TestHiring::hiringFromTheStoryEndToEnd()
{
    StorageManager& s = state();
    // 20000 would pay for developers row 1, which shows that the story's hire is free.
    s.setMoney(20000);
    openGame();
    // Answer 0 is the story's only link, which leads to the developers' passage.
    QWidget* answer = StoryViewParts::answerRow(m_game, 0);
    QVERIFY(answer);
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(answer));
    UiTest::settle();
    QCOMPARE(s.currentLevel(), QStringLiteral("Hiring developers"));
    // The hire button shows at the developers' passage.
    QVERIFY(officeScene()->btn_hire->alpha() > 0);

    // The button's picture stands 25 to 75 points above its position.
    UiTest::tapAt(m_stage->window(),
                  scenePointInWindow(officeScene()->btn_hire->scenePosition() + QPointF(0, 50)));
    UiTest::settle();
    auto* hiring = qobject_cast<TeamController*>(m_stage->navigation()->top());
    QVERIFY2(hiring, "the hire button opens the hiring screen");
    // A screen opened from the story's hire button counts as opened by the story.
    QVERIFY(hiring->openedByStory());
    QCOMPARE(hiring->currentTeam(), Teams(Teams::developers));

    ResumeVC* card = tapLearnMore(hiring, 1);
    QVERIFY2(card, "at the developers' passage their résumés open");
    // The first developer's card.
    QCOMPARE(textOf<Label>(card, "label_name"), QStringLiteral("Jack Page"));
    tapHire(card);

    QCOMPARE(m_stage->navigation()->top(), m_game);
    QCOMPARE(s.developer(), std::optional<QString>(QStringLiteral("jackpage")));
    // The story's hire charges nothing and adds no stability.
    QCOMPARE(s.money(), qint64(20000)); // the story's hire is free
    QCOMPARE(s.stability(), qint64(0));
    QVERIFY(!officeScene()->developer_human->isHidden());
    QCOMPARE(officeScene()->developer_name->text(), QStringLiteral("Jack Page"));
    // After the hire the button is hidden.
    QCOMPARE(officeScene()->btn_hire->alpha(), 0.0);
    // The hire moves the story to the follow-up passage, whose set macro makes subscribers 10.
    QCOMPARE(s.currentLevel(), QStringLiteral("Jack joins"));
    QCOMPARE(s.subscribers(), qint64(10));
    QCOMPARE(StoryViewParts::panel(m_game)->passage().name, QStringLiteral("Jack joins"));
}

void TestHiring::rendersHiringScreens()
{
    StorageManager& s = state();
    // jensenchen is hired, so row 2 looks hired.
    s.setDeveloper(QStringLiteral("jensenchen"));
    s.setCurrentLevel(QStringLiteral("Hiring developers"));
    // Enough money for the screenshots to show a balance; nothing is bought here.
    s.setMoney(182000);
    QWidget* window = m_stage->window();
    // A point of a widget in the window's screenshot.
    auto at = [window](const QWidget* widget, QPoint point) { return widget->mapTo(window, point); };

    TeamController* hiring = openHiring(true, Teams::developers);
    TableView* list = listOf(hiring);
    QVERIFY(list);
    // The saved screenshot is also read for pixel checks.
    const QImage listed(UiTest::saveScreenshot(window, QStringLiteral("hiring-screen")));
    // Jensen is hired: his button is the grey face; the others' are blue.
    for (int row = 1; row <= 2; ++row) {
        auto* face = UiTest::child<View>(memberCell(hiring, row), "view_main");
        QVERIFY(face);
        // Reads the button's face 6 points in from its left edge, half way down.
        QCOMPARE(listed.pixelColor(at(face, QPoint(6, face->height() / 2))),
                 row == 2 ? QColor(0x4D, 0x4D, 0x4D) : QColor(0x28, 0x59, 0xEB));
    }
    QCOMPARE(textOf<Label>(memberCell(hiring, 1), "label_name"), QStringLiteral("Jack Page"));
    // The developers' tile is the gold one.
    const QColor gold = listed.pixelColor(at(kindCell(kindsRow(hiring), Teams::developers), QPoint(40, 42)));
    // The tile must read clearly gold: red exceeds blue by more than 80.
    QVERIFY2(gold.red() > gold.blue() + 80, qPrintable(gold.name()));

    // 300 is clamped to how far the list can scroll.
    list->verticalScrollBar()->setValue(300);
    QCoreApplication::processEvents();
    const QImage scrolled(UiTest::saveScreenshot(window, QStringLiteral("hiring-screen-scrolled")));
    // The list moved up as far as it goes (not the whole 300 points): so
    // did Ryan's picture.
    const int moved = list->verticalScrollBar()->value();
    QCOMPARE(moved, list->verticalScrollBar()->maximum());
    // The list scrolled more than 40 points.
    QVERIFY(moved > 40);
    auto* ryan = UiTest::child<ImageView>(memberCell(hiring, 3), "imageView_picture");
    QVERIFY(ryan);
    const QPoint picture = at(ryan, QPoint(0, ryan->height() / 2));
    // Along one row of pixels across the picture, the scrolled image matches the resting image the
    // scrolled distance lower.
    for (int x = 0; x < ryan->width(); ++x)
        QCOMPARE(scrolled.pixelColor(picture + QPoint(x, 0)), listed.pixelColor(picture + QPoint(x, moved)));
    // At the picture's middle the pixel at the same window point changed, so the picture really
    // moved.
    QVERIFY(scrolled.pixelColor(picture + QPoint(ryan->width() / 2, 0)) !=
            listed.pixelColor(picture + QPoint(ryan->width() / 2, 0)));
    list->verticalScrollBar()->setValue(0);

    ResumeVC* card = tapLearnMore(hiring, 3);
    QVERIFY(card);
    const QImage resume(UiTest::saveScreenshot(window, QStringLiteral("hiring-resume-developer")));
    auto* view = UiTest::child<UIResumeView>(card, "view_resume");
    QVERIFY(view);
    QCOMPARE(textOf<Label>(view, "label_name"), QStringLiteral("Ryan Peters"));
    // The card's bottom edge is the window's bottom edge.
    QCOMPARE(at(view, QPoint(0, view->height())).y(), window->height()); // at the bottom
    // The card's panel colour at a point near its top left.
    QCOMPARE(resume.pixelColor(at(view, QPoint(6, 60))), QColor(0x23, 0x29, 0x3D));
    hiring->presentedScreen()->dismiss(false);
    UiTest::settle();

    // A stored admin opens the mobile kinds.
    s.setSystemAdmin(QStringLiteral("gregrandolph"));
    hiring->selectTeam(Teams::mobile_developers);
    UiTest::settle();
    list->verticalScrollBar()->setValue(0);
    if (TeamsShopCell* kinds = kindsRow(hiring))
        UiTest::child<TableView>(kinds, "collectionView_kind")->scrollToRow(3, false);
    QCoreApplication::processEvents();
    const QImage mobile(UiTest::saveScreenshot(window, QStringLiteral("hiring-screen-mobile")));
    // The list now shows the mobile developers.
    QCOMPARE(textOf<Label>(memberCell(hiring, 1), "label_name"), hiring->resumes().first().name);
    const QColor mobileGold =
        mobile.pixelColor(at(kindCell(kindsRow(hiring), Teams::mobile_developers), QPoint(40, 42)));
    QVERIFY2(mobileGold.red() > mobileGold.blue() + 80, qPrintable(mobileGold.name()));
    card = tapLearnMore(hiring, 2);
    QVERIFY(card);
    UiTest::saveScreenshot(window, QStringLiteral("hiring-resume-mobile"));
    QCOMPARE(textOf<Label>(card, "label_name"), hiring->resumes().at(1).name);
    // The mobile card hides the additional section.
    QVERIFY(UiTest::child<QWidget>(card, "stackView_additional")->isHidden());
    hiring->presentedScreen()->dismiss(false);
    UiTest::settle();
    // Back to the root before the game is opened.
    m_stage->navigation()->pop(false);
    UiTest::settle();

    // Stores an office, a marketer, a designer and a company so the office draws a full scene.
    s.setOffice(QStringLiteral("small"));
    s.setMarketer(QStringLiteral("bazglass"));
    s.setDesigner(QStringLiteral("sandylester"));
    s.setCompany(QStringLiteral("FilmFlix"));
    openGame();
    m_game->hideViews();
    UiTest::settle();
    tapEmployee(officeScene()->view_developer_name);
    const QImage member(UiTest::saveScreenshot(window, QStringLiteral("game-member-card")));
    MemberView* memberView = memberCard();
    QVERIFY(memberView);
    QCOMPARE(textOf<Label>(memberView, "label_name"), Team(Team::jensenchen).displayName());
    // The card lies fully inside the window.
    QVERIFY(window->rect().contains(QRect(at(memberView, QPoint(0, 0)), memberView->size())));
    auto* panel = UiTest::child<View>(memberView, "view_content");
    QVERIFY(panel);
    // The card's panel is white at a point 10 points in from its right edge.
    QCOMPARE(member.pixelColor(at(panel, QPoint(panel->width() - 10, 40))), QColor(Qt::white));
}

void TestHiring::shopOpensOnceOnADoubleClick_data()
{
    // The computer shop is opened by a direct call; the cart is tapped.
    QTest::addColumn<bool>("computer"); // the shop of a tapped computer, not the cart button
    QTest::addColumn<double>("gap");    // seconds between the two clicks
    QTest::newRow("cart, both clicks at once") << false << 0.0;
    QTest::newRow("cart, 1 ms apart") << false << 0.001;
    QTest::newRow("cart, 50 ms apart") << false << 0.05;
    QTest::newRow("computer, both taps at once") << true << 0.0;
    QTest::newRow("computer, 1 ms apart") << true << 0.001;
}

void TestHiring::shopOpensOnceOnADoubleClick()
{
    QFETCH(bool, computer);
    QFETCH(double, gap);
    openGame();
    const QPoint cart = UiTest::centreOf(UiTest::child<ImageButton>(m_game, "button_shop"));
    // Two opens with the gap between them, then no wait after the second.
    for (int click = 0; click < 2; ++click) {
        if (computer)
            m_game->openComputerShop();
        else
            UiTest::tapAt(m_stage->window(), cart);
        UiTest::advance(click == 0 ? gap : 0);
    }
    UiTest::settle();
    // Runs the pending deferred deletions, so a shop discarded by the second open is gone before
    // counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The root, the game and one shop.
    QCOMPARE(m_stage->navigation()->screens().size(), 3);
    // Only one shop is left in the window.
    QCOMPARE(m_stage->window()->findChildren<ShopController*>().size(), 1);
    auto* shop = qobject_cast<ShopController*>(m_stage->navigation()->top());
    QVERIFY(shop);
    QVERIFY(shop->isVisible());
    QVERIFY(m_game->isHidden());
    // The shop fills the window.
    QCOMPARE(shop->geometry(), m_stage->window()->rect());
    auto* bar = UiTest::child<UINavBar>(shop, "view_navBar");
    QVERIFY(bar);
    QCOMPARE(bar->width(), m_stage->window()->width());
    // The window shows the shop (its title and rows), not black.
    const QImage shown = m_stage->window()->grab().toImage();
    // The bottom-right corner shows the shop's dark background colour.
    QCOMPARE(shown.pixelColor(shown.width() - 5, shown.height() - 5), QColor(0x0B, 0x0D, 0x15));
    auto* heading = UiTest::child<QWidget>(shop, "label_categories");
    QVERIFY(heading);
    const QPoint title = heading->mapTo(shop, heading->rect().center());
    // The heading's pixel in the window matches the shop's own picture, so nothing covers it.
    QCOMPARE(shown.pixelColor(title), shop->grab().toImage().pixelColor(title));
    // Counts light pixels on a 4-point grid; more than 50 means the screen is not blank.
    int lit = 0;
    for (int y = 0; y < shown.height(); y += 4) {
        for (int x = 0; x < shown.width(); x += 4)
            lit += shown.pixelColor(x, y).lightness() > 120;
    }
    QVERIFY2(lit > 50, qPrintable(QString::number(lit)));
}

void TestHiring::kindsRowMarksTheListedKind_data()
{
    QTest::addColumn<int>("opened");
    QTest::addColumn<QStringList>("hired"); // hire keys holding someone
    QTest::addColumn<QString>("passage");
    QTest::addColumn<QList<int>>("taps");
    // The kind listed after each tap, by index into taps.
    QTest::addColumn<QList<int>>("listed");  // the kind listed after each tap
    QTest::addColumn<QList<bool>>("alerts"); // whether each tap explains a lock
    const int dev = Teams::developers, des = Teams::designers, mar = Teams::marketers,
              sys = Teams::systemadmins, mobileDev = Teams::mobile_developers;
    // The marketers are locked and alert; the designers are already listed and do not alert.
    QTest::newRow("locked kind, then the listed one")
        << des << QStringList{"developer"} << "Hiring designers" << QList<int>{mar, des}
        << QList<int>{des, des} << QList<bool>{true, false};
    // A locked tap between two open ones leaves the developers listed.
    QTest::newRow("open kind, locked kind, back to it")
        << des << QStringList{"developer"} << "Hiring designers" << QList<int>{dev, mar, dev}
        << QList<int>{dev, dev, dev} << QList<bool>{false, true, false};
    // Back to the kind opened for, after a locked tap.
    QTest::newRow("open kind, locked kind, back to the kind opened")
        << des << QStringList{"developer"} << "Hiring designers" << QList<int>{dev, mar, des}
        << QList<int>{dev, dev, des} << QList<bool>{false, true, false};
    // A mobile kind switches at once; the admins are locked; the developers switch back.
    QTest::newRow("the story's kind, a mobile kind, a locked kind, back")
        << dev << QStringList{} << "Hiring developers" << QList<int>{mobileDev, sys, dev}
        << QList<int>{mobileDev, mobileDev, dev} << QList<bool>{false, true, false};
    // Two locked taps alert twice and leave the developers listed.
    QTest::newRow("two locked kinds in a row")
        << dev << QStringList{} << "Hiring developers" << QList<int>{mar, des, dev}
        << QList<int>{dev, dev, dev} << QList<bool>{true, true, false};
}

void TestHiring::kindsRowMarksTheListedKind()
{
    QFETCH(int, opened);
    QFETCH(QStringList, hired);
    QFETCH(QString, passage);
    QFETCH(QList<int>, taps);
    QFETCH(QList<int>, listed);
    QFETCH(QList<bool>, alerts);
    for (const QString& key : hired)
        state().setText(key, QStringLiteral("someone"));
    // The passage is set even for the rows with nobody hired.
    state().setCurrentLevel(passage);
    TeamController* hiring = openHiring(true, Teams(static_cast<Teams::Kind>(opened)));
    // Spies on the row the screen opened with; the row is rebuilt after a switch, so only the
    // first tap is checked on this spy.
    QSignalSpy kindTaps(kindsRow(hiring), &TeamsShopCell::didTapTeam);

    for (int i = 0; i < taps.size(); ++i) {
        const Teams tapped(static_cast<Teams::Kind>(taps[i]));
        const Teams expected(static_cast<Teams::Kind>(listed[i]));
        tapKind(hiring, tapped);
        if (i == 0) { // the first tap reaches the row the screen opened with
            QCOMPARE(kindTaps.count(), 1);
            QCOMPARE(argumentAs<Teams>(kindTaps.first().first()), std::optional<Teams>(tapped));
        }

        // Names the step in the failure message.
        const QString step = QStringLiteral("after tap %1").arg(i + 1);
        QVERIFY2(hiring->currentTeam() == expected, qPrintable(step));
        // The list shows the rules' résumés for the kind expected.
        QCOMPARE(hiring->resumes().first().identifier, HiringRules::resumes(expected).first().identifier);
        TeamsShopCell* row = kindsRow(hiring);
        QVERIFY(row);
        // Collects the indexes of marked tiles; exactly one must be marked, the expected kind's.
        QList<int> highlighted;
        for (int index = 0; index < row->teams().size(); ++index) {
            if (kindCell(row, row->teams()[index])->isSelected())
                highlighted.append(index);
        }
        QCOMPARE(highlighted, QList<int>{int(row->teams().indexOf(expected))});
        // A locked tap shows the tapped kind's alert; any other tap shows none.
        QCOMPARE(shownAlertTitle(),
                 alerts[i] ? Strings::localized(HiringRules::alertKey(tapped)) : QString());
        // The alert is dismissed so the next tap reaches the row.
        if (alerts[i]) {
            dismissAlert();
            QVERIFY(shownAlertTitle().isEmpty());
        }
    }
}

// Creates the application and runs every slot in declaration order; the moc include supplies the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_MAIN(TestHiring)
#include "tst_hiring.moc"
