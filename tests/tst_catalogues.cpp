/*
 * Checks the static catalogues: Team and Teams raw values, engine identifiers, shop products by
 * category index and id, the five card tiers with three colours each, card ids and gradients, and
 * the category title keys. Most tests are data-driven. A row gives an input and the expected
 * result, with -1 or false where the lookup must return an empty optional. The tests compare
 * has_value first and then the fields. Lookups are exact, so rows with changed case, a missing
 * blank or a display title in place of an id must find nothing. Two tests replace the Strings
 * table with setTable and put back the bundled one with useBundledTable, so later tests see the
 * bundled strings again.
 */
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
    void catalogueInOrder_data();
    void catalogueInOrder();
    void categoryTitleKeys_data();
    void categoryTitleKeys();
    void cardsInOrderWithTheirGradients_data();
    void cardsInOrderWithTheirGradients();
};

void TestCatalogues::teamRawValues_data()
{
    QTest::addColumn<QString>("raw");
    // The Team member cast to int. With -1, fromRawValue must return no value.
    QTest::addColumn<int>("member"); // -1: none
    QTest::newRow("bazglass") << "bazglass" << int(Team::bazglass);
    QTest::newRow("jackpage") << "jackpage" << int(Team::jackpage);
    // Only the exact lower-case raw value matches. Capitals, a leading blank, an empty string and
    // a Teams kind name are all rejected.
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
    // The table holds only the jackpage key. A missing key, as for omarbhatt, comes back as the
    // key wrapped in double asterisks.
    Strings::setTable({{QStringLiteral("nextLevel_jackpage"), QStringLiteral("Jack joins")}});
    QCOMPARE(Team(Team::jackpage).nextLevelText(), QStringLiteral("Jack joins"));
    QCOMPARE(Team(Team::omarbhatt).nextLevelText(), QStringLiteral("**nextLevel_omarbhatt**"));
    // The picture name is spelled differently from the member's name; the test pins it exactly as
    // it stands.
    QCOMPARE(Team(Team::sallyellison).pictureName(), QStringLiteral("images_picture_sallyAllison"));
    // Twelve members in all.
    QCOMPARE(Team::all().size(), size_t(12));
    Strings::useBundledTable();
}

void TestCatalogues::teamsRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("kind");
    // Teams raw values are the display strings, such as "System" for systemadmins. The member's
    // name and camel case are rejected, and rawValue must give back the exact input.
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
    // The "engine+ " ids map to the engine_* members and the "engine-" ids to the IT_* members. So
    // "engine-pro" is IT_pro, while EnginePro's id is "engine-professional".
    QTest::newRow("engine+ pro") << "engine+ pro" << int(ShopCategories::Engine::engine_pro);
    QTest::newRow("engine-pro") << "engine-pro" << int(ShopCategories::Engine::IT_pro);
    QTest::newRow("engine-light is IT") << "engine-light" << int(ShopCategories::Engine::IT_light);
    QTest::newRow("engine+ light") << "engine+ light" << int(ShopCategories::Engine::engine_light);
    // The blank after the plus is required, and case must match.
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

    // Category indexes are 0 computers, 1 engines, 2 servers and 3 hostings. A product is found by
    // its id, not its title: "Small" fails where "SmallServer" succeeds.
    QTest::newRow("small server id") << 2 << "SmallServer" << true << "Small" << qint64(20000)
                                     << "images_cloudServer_small";
    QTest::newRow("server title is no id") << 2 << "Small" << false << "" << qint64(0) << "";
    // LargeServer's image name is a hosting picture, and the test pins that.
    QTest::newRow("large server uses hosting picture")
        << 2 << "LargeServer" << true << "Large" << qint64(60000) << "images_hosting_high";
    QTest::newRow("hosting Low") << 3 << "Low" << true << "Low" << qint64(5000) << "images_hosting_low";
    QTest::newRow("hosting low (case)") << 3 << "low" << false << "" << qint64(0) << "";
    QTest::newRow("pro engine") << 1 << "engine-professional" << true << "EnginePro" << qint64(150000)
                                << "images_engine_best";
    QTest::newRow("high-end computers") << 0 << "expensive" << true << "High-End\nComputers"
                                        << qint64(150000) << "images_computers_expensive";
    // An id is found only in its own category. Index 7 is outside the four categories, so nothing
    // is found.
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
    // An absent product ends the row here. A found one must carry the id it was asked for and its
    // own category index.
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
    // Product counts per category: 3, 9, 6 and 6, which gives the 24 rows of catalogueInOrder. The
    // set removes duplicates, so equal sizes prove the ids are unique.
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
    QTest::addColumn<QString>("descriptionKey");
    // One row per tier, index 0 to 4. Limit, price and ad count are whole numbers; cashback is
    // compared as a double.
    QTest::newRow("Classic") << 0 << qint64(500) << 0.0 << qint64(1500) << qint64(10) << "user_regular"
                             << "regular_description";
    QTest::newRow("Gold") << 1 << qint64(3500) << 0.0 << qint64(2750) << qint64(15) << "user_gold"
                          << "gold_description";
    QTest::newRow("Platinum") << 2 << qint64(25000) << 0.5 << qint64(10000) << qint64(35) << "user_platinum"
                              << "platinum_description";
    QTest::newRow("Black") << 3 << qint64(150000) << 2.0 << qint64(50000) << qint64(75) << "user_black"
                           << "black_description";
    QTest::newRow("Private") << 4 << qint64(500000) << 5.0 << qint64(250000) << qint64(150) << "user_private"
                             << "private_description";
}

void TestCatalogues::cardTiers()
{
    QFETCH(int, tier);
    QFETCH(qint64, limit);
    QFETCH(double, cashback);
    QFETCH(qint64, price);
    QFETCH(qint64, ads);
    QFETCH(QString, titleKey);
    QFETCH(QString, descriptionKey);
    // Card::all is ordered tier by tier, with three colours in each, so index tier * 3 + colour.
    // For example, Platinum (2) with colour 1 is index 7, platinum-light. Every colour in a tier
    // must share the tier's values.
    for (int colour = 0; colour < 3; ++colour) {
        const Card card = Card::all().at(tier * 3 + colour);
        QCOMPARE(int(card.tier()), tier);
        QCOMPARE(card.creditLimit(), limit);
        QCOMPARE(card.cashback(), cashback);
        QCOMPARE(card.price(), price);
        QCOMPARE(card.rewardedAdsCount(), ads);
        QCOMPARE(card.titleKey(), titleKey);
        QCOMPARE(card.descriptionKey(), descriptionKey);
        QCOMPARE(card.colors().size(), size_t(2));
    }
}

void TestCatalogues::cardIdsRoundTrip()
{
    QSet<QString> ids;
    for (const Card& card : Card::all()) {
        ids.insert(card.id());
        // Each card must parse back from its own id. The 15 distinct ids cover 5 tiers times 3
        // colours.
        QCOMPARE(Card::fromId(card.id()), std::optional<Card>(card));
    }
    QCOMPARE(ids.size(), 15);
    QCOMPARE(Card(Cards::Black::deepBlue).id(), QStringLiteral("black-deepBlue"));
    // The gold white card's image name says dark; the test pins it exactly as it stands.
    QCOMPARE(Card(Cards::Gold::white).imageName(), QStringLiteral("images_card_gold_dark"));
    QCOMPARE(Card(Cards::Private::light).colors(), (std::array<quint32, 2>{0xFFFFFF, 0xFFFFFF}));
    // Ids are case-sensitive, so "deepblue" in lower case is rejected.
    QVERIFY(!Card::fromId(QStringLiteral("black-deepblue")));
}

void TestCatalogues::catalogueInOrder_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<qint64>("price");

    auto row = [](int category, int position, const char* id, const char* title, qint64 price) {
        // Row names read category.position id, for example "1.3 engine+ light".
        QTest::addRow("%d.%d %s", category, position, id)
            << category << position << QString::fromUtf8(id) << QString::fromUtf8(title) << price;
    };
    row(0, 0, "cheap", "Low-End", 10000);
    row(0, 1, "medium", "Mid-End", 50000);
    row(0, 2, "expensive", "High-End\nComputers", 150000);
    row(1, 0, "engine-basic", "Basic", 10000);
    row(1, 1, "engine-advanced", "Advanced", 20000);
    row(1, 2, "engine-professional", "EnginePro", 150000);
    row(1, 3, "engine+ light", "Light", 20000);
    row(1, 4, "engine+ enterprise", "Enterprise", 30000);
    row(1, 5, "engine+ pro", "Pro", 40000);
    row(1, 6, "engine-light", "IT-Light", 5000);
    row(1, 7, "engine-enterprise", "IT-Enterprise", 10000);
    row(1, 8, "engine-pro", "IT-Pro", 15000);
    row(2, 0, "AllInOne", "All In One", 10000);
    row(2, 1, "DigiCloud", "DigiCloud", 20000);
    row(2, 2, "Cloud2You", "Cloud2You", 30000);
    row(2, 3, "SmallServer", "Small", 20000);
    row(2, 4, "MediumServer", "Medium", 40000);
    row(2, 5, "LargeServer", "Large", 60000);
    row(3, 0, "DarkSpace", "DarkSpace", 10000);
    row(3, 1, "LayerSoft", "LayerSoft", 20000);
    row(3, 2, "Parazon", "Parazon", 30000);
    row(3, 3, "Low", "Low", 5000);
    row(3, 4, "Average", "Average", 10000);
    row(3, 5, "High", "High", 15000);
}

void TestCatalogues::catalogueInOrder()
{
    QFETCH(int, category);
    QFETCH(int, position);
    QFETCH(QString, id);
    QFETCH(QString, title);
    QFETCH(qint64, price);
    const QList<Product> products = ShopCategories::fromIndex(category)->products();
    QVERIFY(position < products.size());
    const Product& product = products.at(position);
    QCOMPARE(product.id, id);
    QCOMPARE(product.title, title);
    QCOMPARE(product.price, price);
    QCOMPARE(product.categoryIndex, category);
    // The enumerations follow the same order.
    std::optional<Product> byCase;
    switch (category) {
    case 0:
        byCase = ShopCategories::product(ShopCategories::Computers(position));
        break;
    case 1:
        byCase = ShopCategories::product(ShopCategories::Engine(position));
        break;
    case 2:
        byCase = ShopCategories::product(ShopCategories::Server(position));
        break;
    case 3:
        byCase = ShopCategories::product(ShopCategories::Hosting(position));
        break;
    }
    // The switch has no default, so a category outside 0 to 3 would leave this empty and fail
    // here.
    QVERIFY(byCase);
    QCOMPARE(byCase->id, id);
    QCOMPARE(byCase->price, price);
}

void TestCatalogues::categoryTitleKeys_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("key");
    QTest::newRow("computers") << 0 << int(ShopCategories::computers) << "shop_computers";
    QTest::newRow("engines") << 1 << int(ShopCategories::engines) << "shop_engines";
    QTest::newRow("servers") << 2 << int(ShopCategories::servers) << "shop_cloudServers";
    QTest::newRow("hostings") << 3 << int(ShopCategories::hostings) << "shop_hostings";
}

void TestCatalogues::categoryTitleKeys()
{
    QFETCH(int, index);
    QFETCH(int, category);
    QFETCH(QString, key);
    const auto found = ShopCategories::fromIndex(index);
    QVERIFY(found);
    QCOMPARE(int(found->value()), category);
    QCOMPARE(found->titleKey(), key);
    // title() looks up titleKey in the current Strings table. A table holding only that key shows
    // the lookup, and the bundled table is restored afterwards.
    Strings::setTable({{key, QStringLiteral("Title %1").arg(index)}});
    QCOMPARE(found->title(), QStringLiteral("Title %1").arg(index));
    Strings::useBundledTable();
}

void TestCatalogues::cardsInOrderWithTheirGradients_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("id");
    QTest::addColumn<quint32>("top");
    QTest::addColumn<quint32>("bottom");

    auto row = [](int position, const char* id, quint32 top, quint32 bottom) {
        // The card id also serves as the row name. Rows follow Card::all's order, positions 0 to
        // 14.
        QTest::newRow(id) << position << QString::fromLatin1(id) << top << bottom;
    };
    row(0, "classic-blue", 0x3174FF, 0x1349BA);
    row(1, "classic-green", 0x3DC896, 0x53AA54);
    row(2, "classic-red", 0xFF6E67, 0xA60A03);
    row(3, "gold-white", 0xD4AF37, 0x8F7520);
    row(4, "gold-rose", 0xF7CAC9, 0xCD9997);
    row(5, "gold-gold", 0xBE9D30, 0x8F7520);
    row(6, "platinum-dark", 0x252525, 0x1D1D1D);
    row(7, "platinum-light", 0xA0B2C6, 0x657588);
    row(8, "platinum-gray", 0xE3E3E3, 0x9A9A9A);
    row(9, "black-dark", 0x2E2D2D, 0x1C1C1C);
    row(10, "black-deepBlue", 0x151822, 0x1D2541);
    row(11, "black-black", 0x000000, 0x000000);
    row(12, "private-light", 0xFFFFFF, 0xFFFFFF);
    row(13, "private-dark", 0x000000, 0x000000);
    row(14, "private-gold", 0xF7CAC9, 0xF7CAC9);
}

void TestCatalogues::cardsInOrderWithTheirGradients()
{
    QFETCH(int, position);
    QFETCH(QString, id);
    QFETCH(quint32, top);
    QFETCH(quint32, bottom);
    const Card card = Card::all().at(position);
    QCOMPARE(card.id(), id);
    const std::array<quint32, 2> pair{top, bottom};
    QCOMPARE(card.colors(), pair);
    // The per-tier functions give the same pair for the tier's colour.
    const int colour = card.colourIndex();
    std::array<quint32, 2> byTier{};
    switch (card.tier()) {
    case Cards::Tier::Classic:
        byTier = Cards::gradientColors(Cards::Classic(colour));
        break;
    case Cards::Tier::Gold:
        byTier = Cards::gradientColors(Cards::Gold(colour));
        break;
    case Cards::Tier::Platinum:
        byTier = Cards::gradientColors(Cards::Platinum(colour));
        break;
    case Cards::Tier::Black:
        byTier = Cards::gradientColors(Cards::Black(colour));
        break;
    case Cards::Tier::Private:
        byTier = Cards::gradientColors(Cards::Private(colour));
        break;
    }
    QCOMPARE(byTier, pair);
}

// Runs without creating an application object, since the catalogue tests use no widgets or event
// loop.
QTEST_APPLESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
