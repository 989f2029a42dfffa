#include "platform/Strings.h"
#include "core/Card.h"
#include "core/ShopCategories.h"
#include "core/Team.h"
#include "core/Teams.h"

#include <QSet>
#include <QtTest>

class TestCatalogues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void teamRawValues_data();
    void teamRawValues();
    void teamFollowUpFallsBack();
    void teamsRawValues_data();
    void teamsRawValues();
    void engineIdentifiers_data();
    void engineIdentifiers();
    void productLookups_data();
    void productLookups();
    void productIdsAreUniquePerCategory();
    void cardTiers_data();
    void cardTiers();
    void cardIdsRoundTrip();
};

void TestCatalogues::teamRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("member"); // -1: none
    QTest::newRow("bazglass") << "bazglass" << int(Team::bazglass);
    QTest::newRow("jackpage") << "jackpage" << int(Team::jackpage);
    QTest::newRow("capitals") << "JackPage" << -1;
    QTest::newRow("leading blank") << " jackpage" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("kind, not member") << "Developers" << -1;
}

void TestCatalogues::teamRawValues()
{
    QFETCH(QString, raw);
    QFETCH(int, member);
    const auto team = Team::fromRawValue(raw);
    QCOMPARE(team.has_value(), member >= 0);
    if (team)
        QCOMPARE(int(team->member()), member);
}

void TestCatalogues::teamFollowUpFallsBack()
{
    Strings::setTable({{QStringLiteral("nextLevel_jackpage"), QStringLiteral("Jack joins")}});
    QCOMPARE(Team(Team::jackpage).nextLevelText(), QStringLiteral("Jack joins"));
    QCOMPARE(Team(Team::omarbhatt).nextLevelText(), QStringLiteral("**nextLevel_omarbhatt**"));
    QCOMPARE(Team(Team::sallyellison).pictureName(), QStringLiteral("images_picture_sallyAllison"));
    QCOMPARE(Team::all().size(), size_t(12));
    Strings::useBundledTable();
}

void TestCatalogues::teamsRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("kind");
    QTest::newRow("System") << "System" << int(Teams::systemadmins);
    QTest::newRow("case name is not raw") << "systemadmins" << -1;
    QTest::newRow("Mobile-Designers") << "Mobile-Designers" << int(Teams::mobile_designers);
    QTest::newRow("Mobile-Developers") << "Mobile-Developers" << int(Teams::mobile_developers);
    QTest::newRow("camel case") << "mobileDesigners" << -1;
}

void TestCatalogues::teamsRawValues()
{
    QFETCH(QString, raw);
    QFETCH(int, kind);
    const auto teams = Teams::fromRawValue(raw);
    QCOMPARE(teams.has_value(), kind >= 0);
    if (teams) {
        QCOMPARE(int(teams->kind()), kind);
        QCOMPARE(teams->rawValue(), raw);
    }
}

void TestCatalogues::engineIdentifiers_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("engine"); // index 0-8; -1 for none
    QTest::newRow("engine+ pro") << "engine+ pro" << int(ShopCategories::Engine::engine_pro);
    QTest::newRow("engine-pro") << "engine-pro" << int(ShopCategories::Engine::IT_pro);
    QTest::newRow("engine-light is IT") << "engine-light" << int(ShopCategories::Engine::IT_light);
    QTest::newRow("engine+ light") << "engine+ light" << int(ShopCategories::Engine::engine_light);
    QTest::newRow("no blank") << "engine+pro" << -1;
    QTest::newRow("case") << "Engine-basic" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestCatalogues::engineIdentifiers()
{
    QFETCH(QString, id);
    QFETCH(int, engine);
    const auto found = ShopCategories::engineFromIdentifier(id);
    QCOMPARE(found.has_value(), engine >= 0);
    if (found)
        QCOMPARE(int(*found), engine);
}

void TestCatalogues::productLookups_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("price");
    QTest::addColumn<QString>("image");

    QTest::newRow("small server id") << 2 << "SmallServer" << true << "Small" << qint64(20000)
                                     << "images_cloudServer_small";
    QTest::newRow("server title is no id") << 2 << "Small" << false << "" << qint64(0) << "";
    QTest::newRow("large server uses hosting picture")
        << 2 << "LargeServer" << true << "Large" << qint64(60000) << "images_hosting_high";
    QTest::newRow("hosting Low") << 3 << "Low" << true << "Low" << qint64(5000) << "images_hosting_low";
    QTest::newRow("hosting low (case)") << 3 << "low" << false << "" << qint64(0) << "";
    QTest::newRow("pro engine") << 1 << "engine-professional" << true << "EnginePro" << qint64(150000)
                                << "images_engine_best";
    QTest::newRow("high-end computers") << 0 << "expensive" << true << "High-End\nComputers"
                                        << qint64(150000) << "images_computers_expensive";
    QTest::newRow("wrong category") << 0 << "Low" << false << "" << qint64(0) << "";
    QTest::newRow("no category") << 7 << "cheap" << false << "" << qint64(0) << "";
}

void TestCatalogues::productLookups()
{
    QFETCH(int, category);
    QFETCH(QString, id);
    QFETCH(bool, exists);
    QFETCH(QString, title);
    QFETCH(qint64, price);
    QFETCH(QString, image);
    const auto product = ShopCategories::productWithId(category, id);
    QCOMPARE(product.has_value(), exists);
    if (!product)
        return;
    QCOMPARE(product->id, id);
    QCOMPARE(product->title, title);
    QCOMPARE(product->price, price);
    QCOMPARE(product->imageName, image);
    QCOMPARE(product->categoryIndex, category);
}

void TestCatalogues::productIdsAreUniquePerCategory()
{
    const QList<int> sizes = {3, 9, 6, 6};
    for (int c = 0; c < ShopCategories::count; ++c) {
        const QList<Product> products = ShopCategories::fromIndex(c)->products();
        QCOMPARE(products.size(), sizes[c]);
        QSet<QString> ids;
        for (const Product& p : products) {
            ids.insert(p.id);
            QCOMPARE(p.categoryIndex, c);
        }
        QCOMPARE(ids.size(), products.size());
    }
}

void TestCatalogues::cardTiers_data()
{
    QTest::addColumn<int>("tier");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<double>("cashback");
    QTest::addColumn<qint64>("price");
    QTest::addColumn<qint64>("ads");
    QTest::addColumn<QString>("titleKey");
    QTest::newRow("Classic") << 0 << qint64(500) << 0.0 << qint64(1500) << qint64(10) << "user_regular";
    QTest::newRow("Gold") << 1 << qint64(3500) << 0.0 << qint64(2750) << qint64(15) << "user_gold";
    QTest::newRow("Platinum") << 2 << qint64(25000) << 0.5 << qint64(10000) << qint64(35) << "user_platinum";
    QTest::newRow("Black") << 3 << qint64(150000) << 2.0 << qint64(50000) << qint64(75) << "user_black";
    QTest::newRow("Private") << 4 << qint64(500000) << 5.0 << qint64(250000) << qint64(150) << "user_private";
}

void TestCatalogues::cardTiers()
{
    QFETCH(int, tier);
    QFETCH(qint64, limit);
    QFETCH(double, cashback);
    QFETCH(qint64, price);
    QFETCH(qint64, ads);
    QFETCH(QString, titleKey);
    for (int colour = 0; colour < 3; ++colour) {
        const Card card = Card::all().at(tier * 3 + colour);
        QCOMPARE(int(card.tier()), tier);
        QCOMPARE(card.creditLimit(), limit);
        QCOMPARE(card.cashback(), cashback);
        QCOMPARE(card.price(), price);
        QCOMPARE(card.rewardedAdsCount(), ads);
        QCOMPARE(card.titleKey(), titleKey);
        QCOMPARE(card.colors().size(), size_t(2));
    }
}

void TestCatalogues::cardIdsRoundTrip()
{
    QSet<QString> ids;
    for (const Card& card : Card::all()) {
        ids.insert(card.id());
        QCOMPARE(Card::fromId(card.id()), std::optional<Card>(card));
    }
    QCOMPARE(ids.size(), 15);
    QCOMPARE(Card(Cards::Black::deepBlue).id(), QStringLiteral("black-deepBlue"));
    QCOMPARE(Card(Cards::Gold::white).imageName(), QStringLiteral("images_card_gold_dark"));
    QCOMPARE(Card(Cards::Private::light).colors(), (std::array<quint32, 2>{0xFFFFFF, 0xFFFFFF}));
    QVERIFY(!Card::fromId(QStringLiteral("black-deepblue")));
}

QTEST_APPLESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
