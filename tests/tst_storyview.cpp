#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/Strings.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Screen.h"
#include "widgets/TableView.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"
#include "core/StorageManager.h"
#include "story/DialogsView.h"
#include "story/RightCharacterView.h"
#include "story/TextCell.h"
#include "widgets/UIDefaultButton.h"
#include "story/UIMainContentView.h"
#include "story/UITagView.h"
#include "story/AnswerCell.h"
#include "story/AnswersCell.h"
#include "story/GameLogoCell.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

Link answer(const QString& name, const QString& target)
{
    Link link;
    link.name = name;
    link.link = target;
    return link;
}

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
    void newerPassageCancelsOlderTyping();
    void noAnswersGiveAnEmptyRow();
    void rendersSamplePassage();

    void storyViewFollowsCurrentPassageAndMentor();
    void storyViewPassesTapsOutsideThePanel();
    void hiddenStoryViewReportsNothing();
    void unknownPassageChangesNothing();

private:
    DialogsView* makeStoryView(QPushButton** behind);
    void showPassage(const Level& level);
    QWidget* answerRow(int index) const;

    std::unique_ptr<TempDataDir> m_data;
    std::unique_ptr<Window> m_window;
    UIMainContentView* m_view = nullptr;
    QList<int> m_taps;
};

void TestStoryView::initTestCase()
{
    m_data = std::make_unique<TempDataDir>();
    UiTest::useManualClock();
    Fonts::registerBundled();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestStoryView::init()
{
    m_data->clearStore();
    StorageManager::shared().setCompany(QStringLiteral("FilmFlix"));
    m_window = std::make_unique<Window>();
    auto* screen = new Screen;
    m_view = new UIMainContentView(screen);
    m_view->setGeometry(0, 0, 390, 844);
    m_taps.clear();
    m_view->onDidTapLink = [this](int index) { m_taps.append(index); };
    m_window->setRootScreen(screen);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestStoryView::cleanup()
{
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UiTest::settle();
}

void TestStoryView::showPassage(const Level& level)
{
    m_view->show(level);
    UiTest::settle();
}

QWidget* TestStoryView::answerRow(int index) const
{
    AnswersCell* answers = m_view->answersCell();
    return answers ? answers->tableView->cellForRowAt(index) : nullptr;
}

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
    QTest::mousePress(&button, Qt::LeftButton);
    UiTest::advance(0.1);
    QTest::mouseRelease(&button, Qt::LeftButton);
    UiTest::settle();
    QCOMPARE(face->height(), 50);
    QCOMPARE(face->backgroundColor(), button.mainColour());
}

void TestStoryView::textIsTypedExactlyOnce()
{
    const Level level = samplePassage();
    const QString expected = QStringLiteral("Zav: Welcome to Brimvale. You have $200,000 and a good idea. Café? \U0001F680");
    m_view->show(level);
    UiTest::advance(0.3); // the list fades out, the passage is loaded
    UiTest::advance(0.3); // it fades in; typing starts
    Label* label = m_view->textCell()->label_text;
    QVERIFY(label->text().size() < expected.size());
    UiTest::advance(1.0);
    QCOMPARE(label->text(), expected);
    UiTest::settle();
    QCOMPARE(label->text(), expected);
    QCOMPARE(m_view->view_author->label->text(), Strings::localized(QStringLiteral("zav")));
}

void TestStoryView::answersAppearOnlyAfterTheText()
{
    m_view->show(samplePassage());
    UiTest::advance(0.65); // revealed and typing, answers still hidden
    QWidget* first = answerRow(0);
    QVERIFY(first);
    QCOMPARE(ui::alpha(m_view->answersCell()), 0.0);
    UiTest::tapAt(m_window.get(), UiTest::centreOf(first));
    QVERIFY(m_taps.isEmpty());
    UiTest::settle();
    QCOMPARE(ui::alpha(m_view->answersCell()), 1.0);
    UiTest::tapAt(m_window.get(), UiTest::centreOf(answerRow(0)));
    QCOMPARE(m_taps, QList<int>{0});
}

void TestStoryView::tapsReportTheRightIndex()
{
    showPassage(samplePassage());
    auto* caption = qobject_cast<AnswerCell*>(answerRow(1));
    QVERIFY(caption);
    QCOMPARE(caption->label->text(), Strings::localized(QStringLiteral("next")));
    UiTest::tapAt(m_window.get(), UiTest::centreOf(caption));
    QCOMPARE(m_taps, QList<int>{1});

    auto* card = qobject_cast<GameLogoCell*>(answerRow(2));
    QVERIFY(card);
    QCOMPARE(card->imageView_logo->image(), QStringLiteral("images_interface_dark"));
    // The card itself does not answer; its buy button does.
    UiTest::tapAt(m_window.get(), card->imageView_logo->mapTo(m_window.get(), QPoint(10, 10)));
    QCOMPARE(m_taps, QList<int>{1});
    UiTest::tapAt(m_window.get(), UiTest::centreOf(card->button_buy));
    QCOMPARE(m_taps, (QList<int>{1, 2}));
    QCOMPARE(card->button_buy->title(), Strings::fill(Strings::localized(QStringLiteral("buyFor")), QStringLiteral("$8,000")));
}

void TestStoryView::newerPassageCancelsOlderTyping()
{
    Level first = samplePassage();
    Level second;
    second.name = QStringLiteral("Second");
    second.text = QStringLiteral("Short.");
    second.links = {answer(QStringLiteral("Fine"), QStringLiteral("Sample"))};
    m_view->show(first);
    UiTest::advance(0.7); // the first is being typed
    m_view->show(second);
    UiTest::settle();
    QCOMPARE(m_view->textCell()->label_text->text(), QStringLiteral("Short."));
    QCOMPARE(m_view->level.name, QStringLiteral("Second"));
    QCOMPARE(m_view->view_author->label->text(), QStringLiteral("..."));
    QCOMPARE(m_view->answersCell()->tableView->rowCount(), 1);
}

void TestStoryView::noAnswersGiveAnEmptyRow()
{
    Level level;
    level.name = QStringLiteral("Quiet");
    level.text = QStringLiteral("Nothing to say.");
    showPassage(level);
    QCOMPARE(m_view->answersCell()->height(), 0);
    QCOMPARE(m_view->answersCell()->tableView->rowCount(), 0);
}

void TestStoryView::rendersSamplePassage()
{
    showPassage(samplePassage());
    const QString path = UiTest::saveScreenshot(m_window.get(), QStringLiteral("passage-view"));
    QVERIFY(QFileInfo::exists(path));
}

DialogsView* TestStoryView::makeStoryView(QPushButton** behind)
{
    Level mentor = samplePassage();
    Level plain;
    plain.name = QStringLiteral("Plain");
    plain.text = QStringLiteral("The office hums quietly.");
    plain.links = {answer(QStringLiteral("Fine"), QStringLiteral("Sample"))};
    StorageManager::shared().levels() = {mentor, plain};
    StorageManager::shared().setCurrentLevel(QStringLiteral("Sample"));

    auto* screen = new Screen;
    *behind = new QPushButton(QStringLiteral("office"), screen);
    (*behind)->setGeometry(0, 0, 390, 844);
    auto* dialogs = new DialogsView(screen);
    dialogs->setGeometry(0, 0, 390, 844);
    m_taps.clear();
    dialogs->onDidTapLink = [this](int index) { m_taps.append(index); };
    m_window->setRootScreen(screen);
    return dialogs;
}

void TestStoryView::storyViewFollowsCurrentPassageAndMentor()
{
    QPushButton* behind = nullptr;
    DialogsView* dialogs = makeStoryView(&behind);
    QVERIFY(!dialogs->view_right->isCharacterShown());
    dialogs->update();
    UiTest::settle();
    QVERIFY(dialogs->view_right->isCharacterShown());
    QCOMPARE(ui::alpha(dialogs->view_right), 1.0);
    QCOMPARE(ui::alpha(dialogs->view_content), 1.0);
    QVERIFY(dialogs->view_right->scene_outfit);
    UiTest::saveScreenshot(m_window.get(), QStringLiteral("story-view-mentor"));

    StorageManager::shared().setCurrentLevel(QStringLiteral("Plain"));
    dialogs->update();
    UiTest::settle();
    QVERIFY(!dialogs->view_right->isCharacterShown());
    QCOMPARE(ui::alpha(dialogs->view_right), 0.0);
    QCOMPARE(dialogs->view_content->textCell()->label_text->text(), QStringLiteral("The office hums quietly."));
    StorageManager::shared().levels().clear();
}

void TestStoryView::storyViewPassesTapsOutsideThePanel()
{
    QPushButton* behind = nullptr;
    DialogsView* dialogs = makeStoryView(&behind);
    dialogs->update();
    UiTest::settle();
    QSignalSpy office(behind, &QPushButton::clicked);
    UiTest::tapAt(m_window.get(), QPoint(100, 60)); // above the panel
    QCOMPARE(office.count(), 1);
    QWidget* first = dialogs->view_content->answersCell()->tableView->cellForRowAt(0);
    UiTest::tapAt(m_window.get(), UiTest::centreOf(first));
    QCOMPARE(m_taps, QList<int>{0});
    QCOMPARE(office.count(), 1);
    StorageManager::shared().levels().clear();
}

void TestStoryView::hiddenStoryViewReportsNothing()
{
    QPushButton* behind = nullptr;
    DialogsView* dialogs = makeStoryView(&behind);
    dialogs->update();
    UiTest::settle();
    const QPoint answerPoint = UiTest::centreOf(dialogs->view_content->answersCell()->tableView->cellForRowAt(0));
    dialogs->hide();
    UiTest::settle();
    QSignalSpy office(behind, &QPushButton::clicked);
    UiTest::tapAt(m_window.get(), answerPoint);
    QVERIFY(m_taps.isEmpty());
    QCOMPARE(office.count(), 1); // the office behind takes it
    QCOMPARE(dialogs->view_content->answersCell()->tableView->rowCount(), 0);
    StorageManager::shared().levels().clear();
}

void TestStoryView::unknownPassageChangesNothing()
{
    QPushButton* behind = nullptr;
    DialogsView* dialogs = makeStoryView(&behind);
    StorageManager::shared().setCurrentLevel(QStringLiteral("No such passage"));
    dialogs->update();
    UiTest::settle();
    QCOMPARE(ui::alpha(dialogs->view_content), 0.0);
    QVERIFY(dialogs->view_content->level.name.isEmpty());
    StorageManager::shared().levels().clear();
}

QTEST_MAIN(TestStoryView)
#include "tst_storyview.moc"
