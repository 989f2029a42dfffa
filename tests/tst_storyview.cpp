/*
 * Drives the passage panel (UIMainContentView) and the story overlay (DialogsView) inside a
 * GameWindow, using the UiTest helpers to advance animations, tap window coordinates and take
 * screenshots. init pushes a fresh Screen holding a 390 by 844 panel before every slot, and
 * cleanup closes the stage after it; m_taps records, in order, each didTapLink index the panel or
 * the overlay emits. The slots check the order of the reveal (fade, typing, then answers), which
 * taps reach which answer, how cards choose their image, that a newer passage replaces one still
 * being typed, how often rows are measured, and that taps outside the panel or on a hidden overlay
 * reach the widget behind.
 */
#include "GameWindow.h"
#include "StoryViewParts.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/Strings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"
#include "platform/ui/scene/SceneView.h"
#include "story/AnswerCell.h"
#include "story/AnswersCell.h"
#include "story/DialogsView.h"
#include "story/GameLogoCell.h"
#include "story/RightCharacterView.h"
#include "story/TextCell.h"
#include "story/UIMainContentView.h"
#include "story/UITagView.h"
#include "story/ZavScene.h"
#include "widgets/TableView.h"
#include "widgets/UIDefaultButton.h"

#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace StoryViewParts;

namespace {

// The brand passed to every showPassage below unless a slot passes std::nullopt; a logo card is
// expected to show its lower-cased form.
const std::optional<QString> company = QStringLiteral("FilmFlix");

Link answer(const QString& name, const QString& target)
{
    Link link;
    link.name = name;
    link.link = target;
    return link;
}

// A mentor passage whose %@ is filled from initialMoney, with non-ASCII text and three answers: a
// named answer, a nameless one whose "next|" link gets the localized next caption, and an
// interface card with a price. The tap tests expect indexes 0, 1 and 2 for them in that order.
Level samplePassage()
{
    Level level;
    level.name = QStringLiteral("Sample");
    level.text = QStringLiteral("Zav: Welcome to Brimvale. You have %@ and a good idea. Café? \U0001F680");
    level.initialMoney = 200000;
    level.isZav = true;
    level.links = {answer(QStringLiteral("Let's do it"), QStringLiteral("Savings")),
                   answer(QString(), QStringLiteral("next|Savings"))};
    Link card;
    card.interface = QStringLiteral("images_interface_dark");
    card.price = QStringLiteral("$8,000");
    card.link = QStringLiteral("Dark player");
    level.links.append(card);
    return level;
}

// A non-mentor passage with a single answer, used to check that the mentor leaves and that a later
// passage's answers can be tapped.
Level plainPassage()
{
    Level plain;
    plain.name = QStringLiteral("Plain");
    plain.text = QStringLiteral("The office hums quietly.");
    plain.links = {answer(QStringLiteral("Fine"), QStringLiteral("Sample"))};
    return plain;
}

} // namespace

class TestStoryView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaultButton();
    void textIsTypedExactlyOnce();
    void answersAppearOnlyAfterTheText();
    void tapsReportTheRightIndex();
    void cardsPictureTheBrandTheyAreHanded();
    void newerPassageCancelsOlderTyping();
    void noAnswersGiveAnEmptyRow();
    void textsAreMeasuredOncePerWidth();
    void answersCanBeTurnedOff();
    void rendersSamplePassage();

    void storyViewShowsItsPassageAndMentor();
    void storyViewPassesTapsOutsideThePanel();
    void hiddenStoryViewReportsNothing();

private:
    DialogsView* makeStoryView(QPushButton** behind);
    void showPassage(const Level& level);
    /// The panel's box drawn where the panel says it is, in a shot of the window.
    void checkPanelIn(const QImage& shot, UIMainContentView* view);

    // Created once in initTestCase, then opened in init and closed in cleanup around each slot.
    std::unique_ptr<GameWindow> m_stage;
    // The current slot's panel, parented to the Screen pushed in init and replaced by each init.
    UIMainContentView* m_view = nullptr;
    // Cleared in init and again in makeStoryView, so each slot sees only its own taps.
    QList<int> m_taps;
};

void TestStoryView::initTestCase()
{
    m_stage = std::make_unique<GameWindow>("[]");
}

void TestStoryView::init()
{
    // Reopened here because cleanup closed it after the previous slot.
    m_stage->open();
    auto* screen = new Screen;
    m_view = new UIMainContentView(screen);
    m_view->setGeometry(0, 0, 390, 844);
    m_taps.clear();
    // Connected before any passage is shown, so no tap index is missed.
    connect(m_view, &UIMainContentView::didTapLink, this, [this](int index) { m_taps.append(index); });
    m_stage->push(screen);
}

void TestStoryView::cleanup()
{
    m_stage->close();
}

void TestStoryView::showPassage(const Level& level)
{
    // Settles after showing, so callers read the panel only after the reveal has finished, with
    // the text fully typed and the answers visible.
    m_view->showPassage(level, company);
    UiTest::settle();
}

void TestStoryView::checkPanelIn(const QImage& shot, UIMainContentView* view)
{
    // The point below is mapped into window coordinates, so a shot of any other size would not
    // line up with it.
    QCOMPARE(shot.size(), m_stage->window()->size());
    auto* box = UiTest::child<View>(view, "view_panel");
    QVERIFY(box);
    // Between the box's border and the text: the box's own colour.
    const QPoint inside = box->mapTo(m_stage->window(), QPoint(10, box->height() / 2));
    // The colour must match exactly, so any fade or overlay still drawn over the panel fails here.
    QCOMPARE(shot.pixelColor(inside), box->backgroundColor());
}

// A new button shows the localized learnMore title in upper case. In a button 53 high the face is
// 50 high, and it is expected back at 50 with the main colour once a press and a release have
// settled.
void TestStoryView::defaultButton()
{
    UIDefaultButton button;
    QCOMPARE(button.title(), Strings::localized(QStringLiteral("learnMore")).toUpper());
    button.setTitle(QString());
    QCOMPARE(button.title(), QString());
    button.resize(200, 53);
    button.show();
    auto* face = UiTest::child<View>(&button, "view_main");
    QVERIFY(face);
    QCOMPARE(face->height(), 50); // the 3-point edge shows
    // The press gets 0.1 s of animation before the release, so the check after settling covers the
    // way back from the pressed state.
    QTest::mousePress(&button, Qt::LeftButton);
    UiTest::advance(0.1);
    QTest::mouseRelease(&button, Qt::LeftButton);
    UiTest::settle();
    QCOMPARE(face->height(), 50);
    QCOMPARE(face->backgroundColor(), button.mainColour());
}

// Steps the clock by hand: after 0.6 s the text is only partly typed, after 1.6 s it is complete
// with %@ replaced by $200,000, and settling afterwards leaves it unchanged. Because the passage
// is a mentor one, the author tag shows the localized zav string.
void TestStoryView::textIsTypedExactlyOnce()
{
    const Level level = samplePassage();
    const QString expected =
        QStringLiteral("Zav: Welcome to Brimvale. You have $200,000 and a good idea. Café? \U0001F680");
    m_view->showPassage(level, company);
    UiTest::advance(0.3); // the list fades out, the passage is loaded
    UiTest::advance(0.3); // it fades in; typing starts
    Label* label = text(m_view);
    QVERIFY(label);
    // A shorter label shows that typing is under way rather than the text being set all at once.
    QVERIFY(label->text().size() < expected.size());
    UiTest::advance(1.0);
    QCOMPARE(label->text(), expected);
    UiTest::settle();
    // A second typing run would leave the label shorter or different, so equality after settling
    // rules one out.
    QCOMPARE(label->text(), expected);
    auto* author = UiTest::child<Label>(UiTest::child<UITagView>(m_view, "view_author"), "label");
    QVERIFY(author);
    QCOMPARE(author->text(), Strings::localized(QStringLiteral("zav")));
}

// At 0.65 s the first answer row exists but the answers have alpha 0, and a tap on it is expected
// to report nothing; only after the reveal ends does the same tap report index 0.
void TestStoryView::answersAppearOnlyAfterTheText()
{
    m_view->showPassage(samplePassage(), company);
    UiTest::advance(0.65); // revealed and typing, answers still hidden
    QWidget* first = answerRow(m_view, 0);
    QVERIFY(first);
    QCOMPARE(ui::alpha(answers(m_view)), 0.0);
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(first));
    QVERIFY(m_taps.isEmpty());
    UiTest::settle();
    QCOMPARE(ui::alpha(answers(m_view)), 1.0);
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(answerRow(m_view, 0)));
    QCOMPARE(m_taps, QList<int>{0});
}

// Row 1 is the nameless "next|Savings" answer and reports 1. Row 2 is the card: a tap on its
// picture adds nothing, while its buy button adds 2, and the button's title is the buyFor string
// filled with the card's price.
void TestStoryView::tapsReportTheRightIndex()
{
    showPassage(samplePassage());
    auto* caption = qobject_cast<AnswerCell*>(answerRow(m_view, 1));
    QVERIFY(caption);
    QCOMPARE(UiTest::child<Label>(caption, "label")->text(), Strings::localized(QStringLiteral("next")));
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(caption));
    QCOMPARE(m_taps, QList<int>{1});

    auto* card = qobject_cast<GameLogoCell*>(answerRow(m_view, 2));
    QVERIFY(card);
    auto* picture = UiTest::child<ImageView>(card, "imageView_logo");
    auto* buy = UiTest::child<UIDefaultButton>(card, "button_buy");
    QVERIFY(picture && buy);
    QCOMPARE(picture->image(), QStringLiteral("images_interface_dark"));
    // The card itself does not answer; its buy button does.
    UiTest::tapAt(m_stage->window(), picture->mapTo(m_stage->window(), QPoint(10, 10)));
    QCOMPARE(m_taps, QList<int>{1});
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(buy));
    QCOMPARE(m_taps, (QList<int>{1, 2}));
    QCOMPARE(buy->title(),
             Strings::fill(Strings::localized(QStringLiteral("buyFor")), QStringLiteral("$8,000")));
}

// The same logo card is shown twice: with the brand, the %@ in the logotype becomes its
// lower-cased name; with std::nullopt, the image view is left empty.
void TestStoryView::cardsPictureTheBrandTheyAreHanded()
{
    Level level;
    level.name = QStringLiteral("Logo");
    level.text = QStringLiteral("Pick a logo.");
    Link logo;
    logo.logotype = QStringLiteral("images_logo_%@_round");
    logo.price = QStringLiteral("$1,000");
    logo.link = QStringLiteral("Round");
    level.links = {logo};

    showPassage(level);
    auto* picture = UiTest::child<ImageView>(answerRow(m_view, 0), "imageView_logo");
    QVERIFY(picture);
    QCOMPARE(picture->image(), QStringLiteral("images_logo_filmflix_round"));

    // No brand yet: the card shows no picture rather than someone else's.
    m_view->showPassage(level, std::nullopt);
    UiTest::settle();
    picture = UiTest::child<ImageView>(answerRow(m_view, 0), "imageView_logo");
    QVERIFY(picture);
    QCOMPARE(picture->image(), QString());
}

// Interrupts the first passage while it is still being typed. After settling, the label, the
// panel's passage, the author tag ("..." for a non-mentor passage) and the answer count all have
// to belong to the second passage.
void TestStoryView::newerPassageCancelsOlderTyping()
{
    Level first = samplePassage();
    Level second;
    second.name = QStringLiteral("Second");
    second.text = QStringLiteral("Short.");
    second.links = {answer(QStringLiteral("Fine"), QStringLiteral("Sample"))};
    m_view->showPassage(first, company);
    UiTest::advance(0.7); // the first is being typed
    m_view->showPassage(second, company);
    UiTest::settle();
    // Exact equality catches any characters that the first passage's typing might still have
    // added.
    QCOMPARE(text(m_view)->text(), QStringLiteral("Short."));
    QCOMPARE(m_view->passage().name, QStringLiteral("Second"));
    QCOMPARE(UiTest::child<Label>(UiTest::child<UITagView>(m_view, "view_author"), "label")->text(),
             QStringLiteral("..."));
    QCOMPARE(answerList(m_view)->rowCount(), 1);
}

// A passage with no links still gets the answers row, but with zero height and no rows in its
// list.
void TestStoryView::noAnswersGiveAnEmptyRow()
{
    Level level;
    level.name = QStringLiteral("Quiet");
    level.text = QStringLiteral("Nothing to say.");
    showPassage(level);
    QCOMPARE(answers(m_view)->height(), 0);
    QCOMPARE(answerList(m_view)->rowCount(), 0);
}

// During the 0.3 s after loading, the panel box is sampled once per animation frame and has to
// take more than five heights, so rows are laid out on every frame; even so, each row must have
// been measured exactly once by the time it settles.
void TestStoryView::textsAreMeasuredOncePerWidth()
{
    m_view->showPassage(samplePassage(), company);
    UiTest::advance(0.3); // the passage is loaded; the panel starts growing to it
    auto* textRow = qobject_cast<TextCell*>(panelRow(m_view, 0));
    auto* answerRows = qobject_cast<AnswersCell*>(answers(m_view));
    QVERIFY(textRow && answerRows);
    auto* box = UiTest::child<View>(m_view, "view_panel");
    QVERIFY(box);
    QSet<int> heights;
    // Steps of Animator::frameSeconds keep the samples one frame apart until 0.3 s have passed.
    for (double spent = 0; spent < 0.3; spent += Animator::frameSeconds) {
        UiTest::advance(Animator::frameSeconds);
        heights.insert(box->height());
    }
    QVERIFY2(heights.size() > 5, "the panel did not grow frame by frame"); // each frame lays the rows out
    UiTest::settle();
    QCOMPARE(text(m_view)->text().isEmpty(), false);
    // A single measurement across many layout passes means the height measured at this width is
    // reused.
    QCOMPARE(textRow->measurements(), 1);
    QCOMPARE(answerRows->measurements(), 1);

    // Another width is measured once more; a width seen before, not again.
    // (The text is measured at the screen's width, which stays.)
    m_view->setGeometry(0, 0, 300, 844);
    m_view->setGeometry(0, 0, 390, 844);
    m_view->setGeometry(0, 0, 300, 844);
    // 390 was already measured during the reveal and 300 at the first change, so the return to 300
    // is expected to add nothing: 1 + 1 = 2.
    QCOMPARE(answerRows->measurements(), 2);
    QCOMPARE(textRow->measurements(), 1);
}

// With answers turned off, a tap on row 0 reports nothing; turned on again, it reports 0. Turning
// them off and then showing plainPassage still lets the new answer report a second 0.
void TestStoryView::answersCanBeTurnedOff()
{
    showPassage(samplePassage());
    m_view->setAnswersEnabled(false);
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(answerRow(m_view, 0)));
    QVERIFY(m_taps.isEmpty());
    m_view->setAnswersEnabled(true);
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(answerRow(m_view, 0)));
    QCOMPARE(m_taps, QList<int>{0});
    // The next passage's answers take taps whatever its predecessor's did.
    m_view->setAnswersEnabled(false);
    // showPassage settles here, so the tap lands on the plain passage's fully revealed answer.
    showPassage(plainPassage());
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(answerRow(m_view, 0)));
    QCOMPARE(m_taps, (QList<int>{0, 0}));
}

// Saves a screenshot of the settled sample passage as "passage-view", then reads it back from the
// returned path to check the panel's background where the panel reports its box.
void TestStoryView::rendersSamplePassage()
{
    showPassage(samplePassage());
    const QString path = UiTest::saveScreenshot(m_stage->window(), QStringLiteral("passage-view"));
    checkPanelIn(QImage(path), m_view);
}

// Pushes a second Screen with a full-size "office" button under a full-size DialogsView, so any
// tap the overlay lets through clicks the button. The button is created first, so as a sibling
// widget it sits below the overlay. It is handed back through behind, and m_taps is cleared and
// also wired to the overlay's didTapLink.
DialogsView* TestStoryView::makeStoryView(QPushButton** behind)
{
    auto* screen = new Screen;
    *behind = new QPushButton(QStringLiteral("office"), screen);
    (*behind)->setGeometry(0, 0, 390, 844);
    auto* dialogs = new DialogsView(screen);
    dialogs->setGeometry(0, 0, 390, 844);
    m_taps.clear();
    connect(dialogs, &DialogsView::didTapLink, this, [this](int index) { m_taps.append(index); });
    m_stage->push(screen);
    return dialogs;
}

// Before any passage the mentor view shows no character. A mentor passage brings it in at full
// alpha with the outfit scene presented in the character view, and the screenshot checks the panel
// inside the overlay. The non-mentor plainPassage then fades the mentor to 0 and replaces the
// panel's passage and text.
void TestStoryView::storyViewShowsItsPassageAndMentor()
{
    QPushButton* behind = nullptr;
    DialogsView* dialogs = makeStoryView(&behind);
    auto* mentor = UiTest::child<RightCharacterView>(dialogs, "view_right");
    auto* content = panel(dialogs);
    QVERIFY(mentor && content);
    QVERIFY(!mentor->isCharacterShown());
    dialogs->showPassage(samplePassage(), company);
    UiTest::settle();
    QVERIFY(mentor->isCharacterShown());
    QCOMPARE(ui::alpha(mentor), 1.0);
    QCOMPARE(ui::alpha(content), 1.0);
    auto* scene = UiTest::child<ZavScene>(mentor, "scene_outfit");
    QVERIFY(scene);
    QCOMPARE(UiTest::child<SceneView>(mentor, "view_character")->presentedScene(), scene);
    const QString path = UiTest::saveScreenshot(m_stage->window(), QStringLiteral("story-view-mentor"));
    checkPanelIn(QImage(path), content);

    dialogs->showPassage(plainPassage(), company);
    UiTest::settle();
    QVERIFY(!mentor->isCharacterShown());
    QCOMPARE(ui::alpha(mentor), 0.0);
    QCOMPARE(content->passage().name, QStringLiteral("Plain"));
    QCOMPARE(text(dialogs)->text(), QStringLiteral("The office hums quietly."));
}

// A tap above the panel clicks the office button once; a tap on answer row 0 then reports index 0
// and leaves the click count at 1, so the overlay passes through only the taps that miss its
// panel.
void TestStoryView::storyViewPassesTapsOutsideThePanel()
{
    QPushButton* behind = nullptr;
    DialogsView* dialogs = makeStoryView(&behind);
    dialogs->showPassage(samplePassage(), company);
    UiTest::settle();
    QSignalSpy office(behind, &QPushButton::clicked);
    UiTest::tapAt(m_stage->window(), QPoint(100, 60)); // above the panel
    QCOMPARE(office.count(), 1);
    UiTest::tapAt(m_stage->window(), UiTest::centreOf(answerRow(dialogs, 0)));
    QCOMPARE(m_taps, QList<int>{0});
    QCOMPARE(office.count(), 1);
}

// The point on answer row 0 is taken while the passage is shown, and then the overlay is hidden.
// The same point has to reach the office button and report no answer, and the panel is left with
// no rows and an empty passage name.
void TestStoryView::hiddenStoryViewReportsNothing()
{
    QPushButton* behind = nullptr;
    DialogsView* dialogs = makeStoryView(&behind);
    dialogs->showPassage(samplePassage(), company);
    UiTest::settle();
    // Taken before hidePassage, after which the list has no rows left to locate.
    const QPoint answerPoint = UiTest::centreOf(answerRow(dialogs, 0));
    dialogs->hidePassage();
    UiTest::settle();
    QSignalSpy office(behind, &QPushButton::clicked);
    UiTest::tapAt(m_stage->window(), answerPoint);
    QVERIFY(m_taps.isEmpty());
    QCOMPARE(office.count(), 1); // the office behind takes it
    QCOMPARE(answerList(dialogs)->rowCount(), 0);
    QVERIFY(panel(dialogs)->passage().name.isEmpty());
}

QTEST_MAIN(TestStoryView)
#include "tst_storyview.moc"
