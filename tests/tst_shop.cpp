// The infrastructure shop on screen: the front page and its categories, the
// best offer, the product browser with its cards, paging, and purchases from
// the office and for the story, played by taps through the game window.

#include "EventLog.h"
#include "GameWindow.h"
#include "UiTestSupport.h"
#include "bank/UITopUpController.h"
#include "core/Game.h"
#include "core/ShopCategories.h"
#include "core/StorageManager.h"
#include "platform/ui/ImageButton.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Views.h"
#include "platform/ui/Window.h"
#include "shop/BestItemCell.h"
#include "shop/ComputerCell.h"
#include "shop/EngineCell.h"
#include "shop/ProductCard.h"
#include "shop/ProductCell.h"
#include "shop/ProductController.h"
#include "shop/ShopCategoryCell.h"
#include "shop/ShopController.h"
#include "shop/UICircularUnlockButton.h"
#include "widgets/AlignedImageView.h"
#include "widgets/DataView.h"
#include "widgets/PagingTableView.h"
#include "widgets/PriceLabel.h"
#include "widgets/UINavBar.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using CardState = ShopRules::CardState;
Q_DECLARE_METATYPE(ShopRules::CardState)

namespace {

// Passages named as the bundled string table names the shop's passages and
// the follow-ups of purchases.
const char* story = R"([
 {"name": "Start of the way", "text": "Zav: Hello.", "links": [{"name": "On", "link": "Shopping list"}]},
 {"name": "Shopping list", "text": "Buy what you need.", "links": [{"name": "Done", "link": "Done shopping?"}]},
 {"name": "Done shopping?", "text": "All four?", "links": []},
 {"name": "Bargain computers", "text": "Cheap.", "links": []},
 {"name": "Solid computers", "text": "Solid.", "links": []},
 {"name": "Dream computers", "text": "Dreamy.", "links": []},
 {"name": "Starter engine", "text": "An engine.", "links": []},
 {"name": "Workhorse engine", "text": "An engine.", "links": []},
 {"name": "Flagship engine", "text": "<<set $subscribers= 5>>A fine engine.", "links": []},
 {"name": "Modest servers", "text": "Servers.", "links": []},
 {"name": "Sensible servers", "text": "Servers.", "links": []},
 {"name": "Mighty servers", "text": "Servers.", "links": []},
 {"name": "Budget hosting", "text": "Hosting.", "links": []},
 {"name": "Steady hosting", "text": "Hosting.", "links": []},
 {"name": "Premium hosting", "text": "Hosting.", "links": []}
])";

QString str(const char* text)
{
    return QString::fromUtf8(text);
}

StorageManager& state()
{
    return StorageManager::shared();
}

const QString& keyOf(int category)
{
    static const QString* keys[] = {&StorageKeys::computer, &StorageKeys::engine, &StorageKeys::cloudServer,
                                    &StorageKeys::hosting};
    return *keys[category];
}

// A plain screen that stands for the one opening the shop (the game screen).
class Opener : public Screen {
public:
    Opener() { setObjectName(QStringLiteral("opener")); }
};

// How many pixels of a picture differ clearly from a colour.
[[maybe_unused]] int pixelsUnlike(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) >
                     60;
        }
    }
    return count;
}

} // namespace

class TestShop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void frontPageScreenshots_data();
    void frontPageScreenshots();
    void browserScreenshots_data();
    void browserScreenshots();

private:
    /// The shop pushed on an opener screen, as a presenter opens it.
    ShopController* openShop(int category, bool fromStory);
    /// Taps the product tile at `position` and returns the browser it opens.
    ProductController* openBrowser(ShopController* shop, int position);

    std::unique_ptr<GameWindow> m_stage;
    Opener* m_opener = nullptr;
};

void TestShop::initTestCase()
{
    m_stage = std::make_unique<GameWindow>(story);
}

void TestShop::init()
{
    m_stage->open();
    EventLog::clear();
    state().setCurrentLevel(str("Start of the way"));
}

void TestShop::cleanup()
{
    m_opener = nullptr;
    m_stage->close();
}

ShopController* TestShop::openShop(int category, bool fromStory)
{
    m_opener = new Opener;
    m_stage->push(m_opener);
    auto* shop = new ShopController(m_stage->game());
    shop->activeIndex = category;
    shop->fromGameScreen = fromStory;
    m_stage->push(shop);
    return shop;
}

ProductController* TestShop::openBrowser(ShopController* shop, int position)
{
    auto* items = UiTest::child<TableView>(shop, "collectionView_items");
    if (!items)
        return nullptr;
    items->scrollToRow(position);
    UiTest::settle();
    m_stage->tap(items->cellForRowAt(position));
    UiTest::settle();
    return qobject_cast<ProductController*>(m_stage->navigation()->top());
}

// ---- screenshots -------------------------------------------------------------

void TestShop::frontPageScreenshots_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("owned"); // what the category's key holds
    QTest::addColumn<QString>("offer");
    QTest::addColumn<QString>("oldPrice");
    QTest::newRow("computers") << 0 << "medium"
                               << "High-End\nComputers"
                               << "$187,500";
    QTest::newRow("engines") << 1 << ""
                             << "EnginePro"
                             << "$187,500";
    QTest::newRow("cloud servers") << 2 << "Cloud2You"
                                   << "Cloud2You"
                                   << "$37,500";
    QTest::newRow("hostings") << 3 << "Parazon"
                              << "Parazon"
                              << "$37,500";
}

void TestShop::frontPageScreenshots()
{
    QFETCH(int, category);
    QFETCH(QString, owned);
    QFETCH(QString, offer);
    QFETCH(QString, oldPrice);
    if (!owned.isEmpty())
        state().setText(keyOf(category), owned);
    state().setMoney(185000);
    ShopController* shop = openShop(category, category == 1);
    UiTest::settle();
    const QString path =
        UiTest::saveScreenshot(m_stage->window(), QStringLiteral("shop-front-") +
                                                      QString(QTest::currentDataTag()).replace(' ', '-'));
    const QImage shot(path);
    QCOMPARE(shot.size(), m_stage->window()->size() * m_stage->window()->devicePixelRatio());
    // The page's own dark blue at the top, darker at the foot.
    QCOMPARE(shot.pixelColor(4, 0), QColor(0x15, 0x16, 0x28));
    const QColor foot = shot.pixelColor(4, shot.height() - 1);
    QVERIFY2(foot.red() <= 0x0C && foot.blue() <= 0x16, qPrintable(foot.name()));
    // The chosen tile is lit, the best offer is the category's third product.
    auto* tile =
        UiTest::child<ShopCategoryCell>(shop, qPrintable(QStringLiteral("category_%1").arg(category)));
    QVERIFY(tile && tile->isChosen());
    auto* title = UiTest::child<Label>(shop, "label_title");
    auto* old = UiTest::child<PriceLabel>(shop, "label_oldPrice");
    QVERIFY(title && old);
    QCOMPARE(title->text(), offer);
    QCOMPARE(old->text(), oldPrice);
    QVERIFY(old->isStruckThrough());
    if (!owned.isEmpty()) {
        auto* bought = UiTest::child<ProductCell>(shop, qPrintable(QStringLiteral("product_") + owned));
        QVERIFY(bought && bought->isShownBought());
    }
}

void TestShop::browserScreenshots_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("owned");
    QTest::addColumn<QString>("button");
    QTest::newRow("computer") << 0 << 1 << ""
                              << "Unlock for $50,000";
    QTest::newRow("engine") << 1 << 2 << ""
                            << "Unlock for $150,000";
    QTest::newRow("cloud server") << 2 << 1 << "DigiCloud"
                                  << "Yours";
    QTest::newRow("hosting") << 3 << 4 << "Parazon"
                             << "Unavailable";
}

void TestShop::browserScreenshots()
{
    QFETCH(int, category);
    QFETCH(int, position);
    QFETCH(QString, owned);
    QFETCH(QString, button);
    if (!owned.isEmpty())
        state().setText(keyOf(category), owned);
    state().setMoney(185000);
    ShopController* shop = openShop(category, true);
    ProductController* browser = openBrowser(shop, position);
    QVERIFY(browser);
    QCOMPARE(browser->index(), position);
    const QString path =
        UiTest::saveScreenshot(m_stage->window(), QStringLiteral("shop-browser-") +
                                                      QString(QTest::currentDataTag()).replace(' ', '-'));
    const QImage shot(path);
    QCOMPARE(shot.pixelColor(shot.width() / 2, 40), QColor(0x08, 0x09, 0x0D));
    auto* card = UiTest::child<ProductCard>(
        browser, qPrintable(QStringLiteral("card_") +
                            ShopCategories::fromIndex(category)->products().at(position).id));
    QVERIFY(card);
    auto* unlock = UiTest::child<UICircularUnlockButton>(card, "button_unlock");
    QVERIFY(unlock);
    QCOMPARE(unlock->title(), button);
    QCOMPARE(unlock->height(), 50);
}

QTEST_MAIN(TestShop)
#include "tst_shop.moc"
