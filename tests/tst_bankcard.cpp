/*
 * Checks how bank cards are drawn. It covers each card's gradient and rounded corners in a
 * rendered image, and the named parts that UIBankCardView lays out for each card: pictures, tints,
 * texts, colours, fonts and frames. It then checks that those parts really appear in the painted
 * pixels, that text sizes follow the card's shorter side, and that a view caches one picture per
 * card and size. One GameWindow is built in initTestCase, opened before each test and closed after
 * it, so widget tests can parent their views to its window. Data-driven tests use everyCardAt to
 * pair every card in Card::all() with each of a few sizes.
 */
#include "GameWindow.h"
#include "UiTestSupport.h"
#include "bank/CardLook.h"
#include "bank/UIBankCardView.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Images.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A story with one passage and no links, used only to build the GameWindow in initTestCase.
const char* story = R"([{"name": "Start", "text": "The bank.", "links": []}])";

using Part = UIBankCardView::Part;

// True when each of red, green and blue differ by at most tolerance; alpha is not compared, so a
// transparent pixel can still match. Example: (10,20,30) against (13,20,26) with tolerance 4
// passes, and against (15,20,30) it fails.
bool closeTo(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Sum of the absolute differences of the three colour channels, ignoring alpha, from 0 up to 765
// for black against white. The text check compares averages of this distance on and between
// letters.
double distanceOf(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Formats a colour as #rrggbb for failure messages.
QString describe(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

/// The card painted on a transparent image of `size`.
QImage render(const Card& card, const QSize& size)
{
    // Premultiplied ARGB filled with transparent, so pixels the card does not cover keep alpha 0,
    // which the corner checks rely on.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Paints through the static paint function into a rectangle that starts at the origin and has
    // exactly the image's size, with no widget involved.
    UIBankCardView::paint(&painter, card, QRectF(QPointF(), QSizeF(size)));
    // The painter is ended before the image is returned, so all drawing on it is finished.
    painter.end();
    return image;
}

// Linear blend per channel from a at t = 0 to b at t = 1; fromRgbF leaves alpha opaque. Example:
// black to white at t = 0.25 gives about (64,64,64).
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Returns a pointer into parts for the first part with that name, or nullptr. The pointer is only
// valid while that list lives, so callers keep the list in a named variable.
const Part* find(const QList<Part>& parts, const char* name)
{
    for (const Part& part : parts) {
        if (part.name == QLatin1String(name))
            return &part;
    }
    return nullptr;
}

// Names in list order, so one comparison checks both which parts are drawn and in what order.
QStringList namesOf(const QList<Part>& parts)
{
    QStringList names;
    for (const Part& part : parts)
        names.append(part.name);
    return names;
}

} // namespace

// Registers Card as a meta-type so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Card)

namespace {

/// Rows of every card at each size: columns "card" and "size".
void everyCardAt(const QList<QSize>& sizes)
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<QSize>("size");
    // Rows are grouped by size with every card inside each size, and named like "gold-rose
    // 320x200". This must run inside a _data slot, since it adds the columns itself.
    for (const QSize size : sizes) {
        for (const Card& card : Card::all())
            QTest::addRow("%s %dx%d", qPrintable(card.id()), size.width(), size.height()) << card << size;
    }
}

} // namespace

// Test fixture whose slots QtTest runs in declaration order. Each test function after cleanup is
// paired with a _data slot where it is table-driven, and m_stage holds the single window that
// widget tests draw into.
class TestBankCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void gradientRunsTopToBottom_data();
    void gradientRunsTopToBottom();
    void partsOfEachCard_data();
    void partsOfEachCard();
    void partsAreDrawn_data();
    void partsAreDrawn();
    void classicCardPlacesItsParts();
    void textsFollowTheShorterSide_data();
    void textsFollowTheShorterSide();
    void longNumberShrinksToFit();
    void anotherCardInTheSameView_data();
    void anotherCardInTheSameView();
    void paintedOncePerCardAndSize();
    void takesNoTaps();
    void cardSheet();

private:
    // Created once in initTestCase and kept for the whole run; init and cleanup only open and
    // close it.
    std::unique_ptr<GameWindow> m_stage;
};

void TestBankCard::initTestCase()
{
    m_stage = std::make_unique<GameWindow>(story);
}

void TestBankCard::init()
{
    m_stage->open();
}

void TestBankCard::cleanup()
{
    m_stage->close();
}

// --- The gradient ---------------------------------------------------------

void TestBankCard::gradientRunsTopToBottom_data()
{
    // A full-size card and a smaller one.
    everyCardAt({QSize(320, 200), QSize(150, 96)});
}

void TestBankCard::gradientRunsTopToBottom()
{
    QFETCH(Card, card);
    QFETCH(QSize, size);
    // Without its pictures (materials are opaque on the private cards) the
    // card shows its gradient wherever no text lies: along the middle
    // column at the top and bottom edges.
    QTemporaryDir noPictures;
    // The directory is set back to :/images afterwards so later tests find the pictures; the
    // temporary directory is deleted when noPictures goes out of scope.
    Images::setDirectory(noPictures.path());
    // Each missing picture is reported; here they are missing on purpose.
    QLoggingCategory::setFilterRules(QStringLiteral("brimvale.ui.warning=false"));
    const QImage image = render(card, size);
    // An empty rule string drops the filter again, so warnings show in later tests.
    QLoggingCategory::setFilterRules(QString());
    Images::setDirectory(QStringLiteral(":/images"));

    const QList<QColor> pair = CardLook::gradient(card);
    // A stored first colour of 0 is read as black; otherwise it goes through Color::hex. The
    // gradient's first stop must equal that colour.
    const QColor top = card.colors()[0] == 0 ? QColor(Qt::black) : Color::hex(card.colors()[0]);
    QCOMPARE(pair.first(), top);
    // One row in from the top edge and one in from the bottom, both sampled at the middle column.
    for (const int y : {1, size.height() - 2}) {
        // Expected colour is the gradient at the pixel's centre. At height 200, y = 1 gives t =
        // 1.5 / 200 = 0.0075, almost the top colour, and y = 198 gives t = 0.9925.
        const QColor expected = mix(pair.first(), pair.last(), (y + 0.5) / size.height());
        const QColor seen = image.pixelColor(size.width() / 2, y);
        QVERIFY2(
            closeTo(seen, expected, 4),
            qPrintable(
                QStringLiteral("row %1: %2, expected %3").arg(y).arg(describe(seen), describe(expected))));
        // The gradient must be fully opaque there, so nothing of the transparent background shows
        // through.
        QCOMPARE(seen.alpha(), 255);
    }
    // The corners are rounded off.
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    // The bottom-right corner must be transparent as well.
    QCOMPARE(image.pixelColor(size.width() - 1, size.height() - 1).alpha(), 0);
}

// --- The parts of each card -----------------------------------------------

void TestBankCard::partsOfEachCard_data()
{
    // One row per card: the part names it should draw and the expected image, tint, text and
    // colour of its notable parts.
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("parts"); // bottom to top
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("materialTint"); // "" none, else #AARRGGBB
    QTest::addColumn<QString>("logo");
    QTest::addColumn<bool>("logoTemplate");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("number"); // "" none
    QTest::addColumn<QColor>("numberColour");
    QTest::addColumn<QString>("word"); // "" none
    QTest::addColumn<QColor>("wordColour");

    // Part lists per family. Only Classic has label_bank and label_CEO and lacks label_type; only
    // Platinum, Black and Private have imageView_chip; Private alone lacks imageView_paypass and
    // label_number.
    const QStringList classic = {"imageView_material", "imageView_logotype", "label_bank",
                                 "imageView_paypass",  "label_number",       "label_CEO"};
    const QStringList gold = {"imageView_material", "imageView_logotype", "imageView_paypass", "label_type",
                              "label_number"};
    const QStringList metal = {"imageView_material", "imageView_logotype", "imageView_chip",
                               "imageView_paypass",  "label_number",       "label_type"};
    const QStringList privateParts = {"imageView_material", "imageView_logotype", "label_type",
                                      "imageView_chip"};
    const QString mark = QStringLiteral("images_icon_logotype");
    // The full number is expected on Classic and Gold cards; Platinum and Black show only "0024",
    // and Private shows none.
    const QString longNo = QStringLiteral("9100 0043 3555 2345 1204");
    const QColor white(Qt::white);

    // An empty chip, number or word column means that part is absent, and the colour next to an
    // absent text is not checked.
    for (const char* id : {"classic-blue", "classic-green", "classic-red"})
        QTest::newRow(id) << id << classic << "images_cardBackground_dots"
                          << "" << mark << true << "" << longNo << white << "" << white;
    for (const char* id : {"gold-white", "gold-rose"})
        QTest::newRow(id) << id << gold << "images_cardBackground_gold"
                          << "" << mark << true << "" << longNo << white << "GOLD" << white;
    // gold-gold differs from the other Gold cards in its material picture and its number colour.
    QTest::newRow("gold-gold") << "gold-gold" << gold << "images_cardBackground_goldMaterial"
                               << "" << mark << true << "" << longNo << Color::hex(0xF9E68A) << "GOLD"
                               << white;
    for (const char* id : {"platinum-dark", "platinum-light", "platinum-gray"})
        QTest::newRow(id) << id << metal << "images_cardBackground_platinum"
                          << "" << mark << true << "images_chip_platinum"
                          << "0024" << white << "PLATINUM" << white;
    for (const char* id : {"black-dark", "black-deepBlue"})
        QTest::newRow(id) << id << metal << "images_cardBackground_black"
                          << "#ff000000" << mark << true << "images_chip_black"
                          << "0024" << white << "BLACK" << white;
    // black-black shares the other Black cards' material but expects a different tint on it.
    QTest::newRow("black-black") << "black-black" << metal << "images_cardBackground_black"
                                 << "#26ffffff" << mark << true << "images_chip_black"
                                 << "0024" << white << "BLACK" << white;
    // Private cards use their own logo without a tint (logoTemplate false), a chip of their own
    // and a word in its own grey or gold shade.
    QTest::newRow("private-light") << "private-light" << privateParts << "images_cardBackground_platinumLight"
                                   << ""
                                   << "images_privateBanking_lightLogo" << false << "images_chip_private"
                                   << "" << white << "P R I V A T E" << Color::hex(0x868686);
    QTest::newRow("private-dark") << "private-dark" << privateParts << "images_cardBackground_platinumDark"
                                  << ""
                                  << "images_privateBanking_darkLogo" << false << "images_chip_private"
                                  << "" << white << "P R I V A T E" << Color::hex(0xA7A7A7);
    QTest::newRow("private-gold") << "private-gold" << privateParts << "images_cardBackground_platinumGold"
                                  << ""
                                  << "images_privateBanking_goldLogo" << false << "images_chip_private"
                                  << "" << white << "P R I V A T E" << Color::hex(0xA38C3B);
}

void TestBankCard::partsOfEachCard()
{
    QFETCH(QString, id);
    QFETCH(QStringList, parts);
    QFETCH(QString, material);
    QFETCH(QString, materialTint);
    QFETCH(QString, logo);
    QFETCH(bool, logoTemplate);
    QFETCH(QString, chip);
    QFETCH(QString, number);
    QFETCH(QColor, numberColour);
    QFETCH(QString, word);
    QFETCH(QColor, wordColour);

    // fromId gives nothing for an unknown id; QVERIFY ends the test before the value is
    // dereferenced.
    const std::optional<Card> card = Card::fromId(id);
    QVERIFY(card);
    // Lays the parts out at 320x200 without painting anything.
    const QList<Part> drawn = UIBankCardView::parts(*card, QSizeF(320, 200));
    QCOMPARE(namesOf(drawn), parts);

    // Every expected list holds the material and the logo, and the order check above has already
    // returned on any mismatch, so both lookups find a part.
    const Part* materialPart = find(drawn, "imageView_material");
    QCOMPARE(materialPart->image, material);
    QCOMPARE(materialPart->frame, QRectF(0, 0, 320, 200));
    QCOMPARE(materialPart->mode, Images::ContentMode::AspectFill);
    // A missing tint becomes an empty string and a present one #AARRGGBB text, matching the
    // materialTint column.
    QCOMPARE(materialPart->tint ? materialPart->tint->name(QColor::HexArgb) : QString(), materialTint);

    const Part* logoPart = find(drawn, "imageView_logotype");
    QCOMPARE(logoPart->image, logo);
    // A template logo is one that carries a tint, and that tint must be white.
    QCOMPARE(logoPart->tint.has_value(), logoTemplate);
    if (logoTemplate)
        QCOMPARE(*logoPart->tint, QColor(Qt::white));

    const Part* chipPart = find(drawn, "imageView_chip");
    // A missing chip compares as an empty string, which matches rows with no chip.
    QCOMPARE(chipPart ? chipPart->image : QString(), chip);

    const Part* numberPart = find(drawn, "label_number");
    QCOMPARE(numberPart ? numberPart->text : QString(), number);
    if (numberPart)
        QCOMPARE(numberPart->color, numberColour);

    const Part* wordPart = find(drawn, "label_type");
    QCOMPARE(wordPart ? wordPart->text : QString(), word);
    if (wordPart) {
        QCOMPARE(wordPart->color, wordColour);
        // The tier word must always be bold.
        QCOMPARE(wordPart->font.weight(), QFont::Bold);
    }

    // The contactless sign, where the card has one, is always the white
    // template.
    if (parts.contains(QStringLiteral("imageView_paypass"))) {
        const Part* paypass = find(drawn, "imageView_paypass");
        QVERIFY(paypass);
        QCOMPARE(paypass->image, QStringLiteral("images_card_paypass"));
        QCOMPARE(paypass->tint, std::optional<QColor>(Qt::white));
    }
    // Only the Classic card names its holder and the bank.
    if (parts.contains(QStringLiteral("label_bank"))) {
        const Part* bank = find(drawn, "label_bank");
        const Part* holder = find(drawn, "label_CEO");
        QVERIFY(bank && holder);
        // The bank label shows the localised string for the key "credit" and must not begin with
        // two asterisks.
        QCOMPARE(bank->text, Strings::localized(QStringLiteral("credit")));
        QVERIFY(!bank->text.startsWith(QLatin1String("**")));
        QCOMPARE(holder->text, QStringLiteral("CEO"));
    }
    // Every part lies on the card.
    for (const Part& part : drawn) {
        // Each frame must lie inside the 320x200 card; the message gives the part's name and
        // geometry.
        QVERIFY2(QRectF(0, 0, 320, 200).contains(part.frame), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                                             .arg(part.name)
                                                                             .arg(part.frame.x())
                                                                             .arg(part.frame.y())
                                                                             .arg(part.frame.width())
                                                                             .arg(part.frame.height())));
    }
}

void TestBankCard::partsAreDrawn_data()
{
    // Two sizes, so placement is checked for more than one scale.
    everyCardAt({QSize(320, 200), QSize(200, 128)});
}

void TestBankCard::partsAreDrawn()
{
    QFETCH(Card, card);
    QFETCH(QSize, size);
    const QImage image = render(card, size);
    const QList<Part> drawn = UIBankCardView::parts(card, QSizeF(size));
    // The pointer converts to true only when a chip part exists.
    const bool hasChip = find(drawn, "imageView_chip");
    // Relies on the tier order: a chip from Platinum upwards, a tier word on every tier but
    // Classic, and a contactless sign on every tier but Private.
    QCOMPARE(hasChip, card.tier() >= Cards::Tier::Platinum);
    QCOMPARE(find(drawn, "label_type") != nullptr, card.tier() != Cards::Tier::Classic);
    QCOMPARE(find(drawn, "imageView_paypass") != nullptr, card.tier() != Cards::Tier::Private);

    // Each picture shows where it is placed: the pixels of the rendered card
    // there match the picture's own opaque pixels.
    for (const Part& part : drawn) {
        // Text parts have no image. The material is skipped because the parts listed after it are
        // drawn over it.
        if (part.image.isEmpty() || part.name == QLatin1String("imageView_material"))
            continue;
        const QRect frame = part.frame.toAlignedRect();
        // Finds the rectangle the picture fills inside its frame for its content mode, then
        // renders the picture at that size with the part's tint, giving the reference pixels.
        const QRectF fitted = Images::fittedRect(Images::naturalSize(part.image), part.frame, part.mode);
        const QImage own = Images::pixmap(part.image, fitted.size().toSize(), part.tint).toImage();
        QVERIFY2(!own.isNull(), qPrintable(part.image));
        int opaque = 0, matching = 0;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                const QColor pixel = own.pixelColor(x, y);
                // Only fully opaque picture pixels are compared, since translucent ones blend with
                // whatever lies beneath.
                if (pixel.alpha() < 255)
                    continue;
                const QPoint at = fitted.topLeft().toPoint() + QPoint(x, y);
                // Picture pixels outside the frame, for example where a fill mode overflows, or
                // outside the image are not counted.
                if (!frame.contains(at) || !image.rect().contains(at))
                    continue;
                ++opaque;
                // Within a pixel of where it belongs: the card draws it at
                // a fraction of a pixel.
                bool near = false;
                // Searches the 3x3 neighbourhood around the expected point with a tolerance of 48
                // per channel, and stops at the first match.
                for (int dy = -1; dy <= 1 && !near; ++dy) {
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const QPoint there = at + QPoint(dx, dy);
                        near = image.rect().contains(there) && closeTo(image.pixelColor(there), pixel, 48);
                    }
                }
                matching += near;
            }
        }
        QVERIFY2(opaque > 0, qPrintable(part.name + QStringLiteral(" has no opaque pixel")));
        // At least nine in ten opaque pixels must match; with 1000 opaque pixels, 900 matching
        // pass and 899 fail. Multiplying instead of dividing keeps this in integers.
        QVERIFY2(matching * 10 >= opaque * 9,
                 qPrintable(QStringLiteral("%1: %2 of %3 pixels").arg(part.name).arg(matching).arg(opaque)));
    }
    // Each text shows in its colour where its letters are solid.
    for (const Part& part : drawn) {
        if (part.text.isEmpty())
            continue;
        // Draws the text alone on a transparent image with the part's font, colour, frame and
        // flags. Its alpha then shows how much of each pixel the letters cover.
        QImage alone(image.size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        QPainter painter(&alone);
        painter.setFont(part.font);
        painter.setPen(part.color);
        painter.drawText(part.frame, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         part.text);
        painter.end();
        // Where the letters cover most, the card comes much closer to the
        // text's colour than between them.
        const QRect frame = part.frame.toAlignedRect().intersected(image.rect());
        int strongest = 0;
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            for (int x = frame.left(); x <= frame.right(); ++x)
                strongest = std::max(strongest, alone.pixelColor(x, y).alpha());
        }
        // Coverage must reach at least 100 of 255 somewhere, or the text is taken as not drawn at
        // all.
        QVERIFY2(strongest >= 100, qPrintable(part.name));
        double onLetters = 0, between = 0;
        int letters = 0, gaps = 0;
        for (int y = frame.top(); y <= frame.bottom(); ++y) {
            for (int x = frame.left(); x <= frame.right(); ++x) {
                const int alpha = alone.pixelColor(x, y).alpha();
                const double distance = distanceOf(image.pixelColor(x, y), part.color);
                // Letter pixels are those with at least 70% of the strongest coverage; for a
                // strongest of 255 that is 255 * 7 / 10 = 178 in integer arithmetic. Gap pixels
                // have no coverage, and partly covered edge pixels count for neither.
                if (alpha >= strongest * 7 / 10) {
                    onLetters += distance;
                    ++letters;
                } else if (alpha == 0) {
                    between += distance;
                    ++gaps;
                }
            }
        }
        // max(1, ...) keeps the division defined when no pixel fell into a class.
        onLetters /= std::max(1, letters);
        between /= std::max(1, gaps);
        // On the letters the card must average under 70% of its distance from the text colour
        // between them. For example, 60 against 100 passes and 75 against 100 fails.
        QVERIFY2(onLetters < between * 0.7,
                 qPrintable(QStringLiteral("%1 \"%2\": %3 on the letters, %4 between")
                                .arg(part.name, part.text)
                                .arg(onLetters)
                                .arg(between)));
    }
}

void TestBankCard::classicCardPlacesItsParts()
{
    // Fixed layout of the Classic card at 320x200, checked against exact coordinates.
    const QList<Part> drawn = UIBankCardView::parts(Card(Cards::Classic::blue), QSizeF(320, 200));
    const Part* logo = find(drawn, "imageView_logotype");
    QCOMPARE(logo->frame.topLeft(), QPointF(24, 30));
    // Logo size is compared within 0.1 because it comes from scaling the picture.
    QVERIFY(qAbs(logo->frame.width() - 134.45) < 0.1);
    QVERIFY(qAbs(logo->frame.height() - 22.41) < 0.1);
    const Part* bank = find(drawn, "label_bank");
    QCOMPARE(bank->frame.left(), 24.0);
    // The bank label starts 12 below the logo's bottom edge.
    QCOMPARE(bank->frame.top(), logo->frame.bottom() + 12);
    QCOMPARE(find(drawn, "imageView_paypass")->frame, QRectF(268, 24, 22, 28));
    const Part* number = find(drawn, "label_number");
    // textSize is the size asked for and pixelSize the font actually used; here both are 20, so
    // nothing shrank.
    QCOMPARE(number->textSize, 20.0);
    QCOMPARE(number->font.pixelSize(), 20);
    QCOMPARE(number->frame.left(), 24.0);
    QCOMPARE(number->frame.bottom(), 180.0);
    const Part* ceo = find(drawn, "label_CEO");
    QCOMPARE(ceo->font.pixelSize(), 14);
    QCOMPARE(ceo->frame.left(), 24.0);
    // The holder's label ends 4 above the top of the number.
    QCOMPARE(ceo->frame.bottom(), number->frame.top() - 4);
}

void TestBankCard::textsFollowTheShorterSide_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSizeF>("size");
    // Expected textSize per text part, in the same units as Part::textSize.
    QTest::addColumn<qreal>("bank");   // 0: not shown
    QTest::addColumn<qreal>("number"); // 0: not shown
    QTest::addColumn<qreal>("word");   // 0: not shown

    // The shorter side is 200, so the bank label is 200 / 14 ≈ 14.29 and the Classic number a
    // tenth of it, 20.
    QTest::newRow("classic 320x200") << "classic-red" << QSizeF(320, 200) << 200 / 14.0 << 20.0 << 0.0;
    // In a 240 square the Gold number is a tenth, 24, and the word 240 / 14 ≈ 17.14.
    QTest::newRow("gold square") << "gold-rose" << QSizeF(240, 240) << 0.0 << 24.0 << 240 / 14.0;
    // Platinum's number and word both take a fourteenth of the shorter side.
    QTest::newRow("platinum 320x200")
        << "platinum-gray" << QSizeF(320, 200) << 0.0 << 200 / 14.0 << 200 / 14.0;
    QTest::newRow("black small") << "black-deepBlue" << QSizeF(160, 100) << 0.0 << 100 / 14.0 << 100 / 14.0;
    // In a 140x300 card the width is the shorter side, so the word is 140 / 14 = 10.
    QTest::newRow("private tall") << "private-gold" << QSizeF(140, 300) << 0.0 << 0.0 << 10.0;
}

void TestBankCard::textsFollowTheShorterSide()
{
    QFETCH(QString, id);
    QFETCH(QSizeF, size);
    QFETCH(qreal, bank);
    QFETCH(qreal, number);
    QFETCH(qreal, word);
    const QList<Part> drawn = UIBankCardView::parts(*Card::fromId(id), size);
    const auto sizeOf = [&](const char* name) {
        const Part* part = find(drawn, name);
        // A missing part yields 0, which matches "not shown".
        return part ? part->textSize : 0.0;
    };
    QCOMPARE(sizeOf("label_bank"), bank);
    QCOMPARE(sizeOf("label_number"), number);
    QCOMPARE(sizeOf("label_type"), word);
    for (const Part& part : drawn) {
        // The font actually used may shrink below the requested size but never exceed it once
        // rounded; label_CEO is left out of this check.
        if (!part.text.isEmpty() && part.name != QLatin1String("label_CEO"))
            QVERIFY(part.font.pixelSize() <= qRound(part.textSize));
    }
}

void TestBankCard::longNumberShrinksToFit()
{
    // A card as wide as a badge: the number would run off at its tenth of
    // the shorter side, so it shrinks to the width between the margins.
    for (const Card card : {Card(Cards::Classic::green), Card(Cards::Gold::white)}) {
        const QList<Part> drawn = UIBankCardView::parts(card, QSizeF(150, 140));
        const Part* number = find(drawn, "label_number");
        QCOMPARE(number->textSize, 14.0);
        QVERIFY(number->font.pixelSize() < 14);
        // The shrunken font must still be at least 2 pixels.
        QVERIFY(number->font.pixelSize() >= 2);
        QVERIFY2(number->frame.left() >= 15.9 && number->frame.right() <= 150 - 15.9,
                 qPrintable(QStringLiteral("%1 to %2").arg(number->frame.left()).arg(number->frame.right())));
    }
}

void TestBankCard::anotherCardInTheSameView_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("gold number then classic") << "gold-gold"
                                              << "classic-red"
                                              << "label_number"
                                              << "9100 0043 3555 2345 1204" << QColor(Qt::white);
    QTest::newRow("private word then platinum") << "private-light"
                                                << "platinum-gray"
                                                << "label_type"
                                                << "PLATINUM" << QColor(Qt::white);
    QTest::newRow("classic number then black") << "classic-blue"
                                               << "black-dark"
                                               << "label_number"
                                               << "0024" << QColor(Qt::white);
}

void TestBankCard::anotherCardInTheSameView()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, part);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    // The view starts with the first card and is then switched. The second card's text and colour
    // must replace the first's, for example gold-gold's number colour giving way to Classic white.
    UIBankCardView view(CreditCard{*Card::fromId(first)});
    view.resize(320, 200);
    view.setType(CreditCard{*Card::fromId(second)});
    QCOMPARE(view.type(), CreditCard{*Card::fromId(second)});
    // Kept: `find` points into the list it is given.
    const QList<Part> parts = view.parts();
    const Part* shown = find(parts, qPrintable(part));
    QVERIFY(shown);
    QCOMPARE(shown->text, text);
    QCOMPARE(shown->color, colour);

    // A private card followed by a gold one: the white mark again, no chip.
    view.setType(CreditCard{Card(Cards::Private::dark)});
    view.setType(CreditCard{Card(Cards::Gold::gold)});
    const QList<Part> gold = view.parts();
    QCOMPARE(find(gold, "imageView_logotype")->image, QStringLiteral("images_icon_logotype"));
    QVERIFY(!find(gold, "imageView_chip"));
}

void TestBankCard::paintedOncePerCardAndSize()
{
    // Parented to the stage window so it is shown and deleted along with that window.
    auto* view = new UIBankCardView(CreditCard{Card(Cards::Platinum::light)}, m_stage->window());
    view->setGeometry(10, 10, 320, 200);
    view->show();
    view->repaint();
    // cacheKey identifies the pixmap. A nonzero key that stays the same over repeated repaints
    // means the card is painted once per card and size.
    const qint64 first = view->picture().cacheKey();
    QVERIFY(first != 0);
    view->repaint();
    view->repaint();
    QCOMPARE(view->picture().cacheKey(), first);

    // A resize must give a new picture at the new device-independent size.
    view->resize(160, 100);
    const QPixmap smaller = view->picture();
    QVERIFY(smaller.cacheKey() != first);
    QCOMPARE(smaller.deviceIndependentSize(), QSizeF(160, 100));
    view->setType(CreditCard{Card(Cards::Platinum::dark)});
    const QPixmap other = view->picture();
    QVERIFY(other.cacheKey() != smaller.cacheKey());
    // A new text on the card is a new picture too.
    Strings::setTable({{QStringLiteral("credit"), QStringLiteral("Debit")}});
    view->setType(CreditCard{Card(Cards::Classic::blue)});
    const qint64 debit = view->picture().cacheKey();
    Strings::useBundledTable();
    QVERIFY(view->picture().cacheKey() != debit);

    // What the view shows is that picture.
    const QImage shown = view->grab().toImage();
    const QImage painted = view->picture().toImage();
    QCOMPARE(shown.size(), painted.size());
    for (const QPoint at : {QPoint(80, 50), QPoint(20, 90), QPoint(150, 10)})
        QCOMPARE(shown.pixelColor(at), painted.pixelColor(at));
}

void TestBankCard::takesNoTaps()
{
    UIBankCardView view(CreditCard{Card(Cards::Black::black)});
    // The view ignores mouse events, and its height for a width of 250 is 160, a ratio of 1.5625.
    QVERIFY(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(view.heightForWidth(250), 160);
}

void TestBankCard::cardSheet()
{
    // All fifteen at two sizes: a row per tier, large on the left.
    const QSize large(300, 188), small(150, 94);
    const int gap = 10;
    m_stage->window()->resize(gap + 3 * (large.width() + gap) + 3 * (small.width() + gap),
                              gap + 5 * (large.height() + gap));
    // A Screen is pushed onto the stage so the views have a visible parent inside the window.
    auto* sheet = new Screen;
    sheet->setObjectName(QStringLiteral("cardSheet"));
    m_stage->push(sheet);
    QList<UIBankCardView*> views;
    for (int index = 0; index < Card::all().size(); ++index) {
        const Card& card = Card::all()[index];
        const int row = index / 3, column = index % 3;
        auto* big = new UIBankCardView(CreditCard{card}, sheet);
        big->setGeometry(gap + column * (large.width() + gap), gap + row * (large.height() + gap),
                         large.width(), large.height());
        auto* little = new UIBankCardView(CreditCard{card}, sheet);
        // Small cards go in a second block to the right of the three large columns, on the same
        // row tops.
        little->setGeometry(gap + 3 * (large.width() + gap) + column * (small.width() + gap),
                            gap + row * (large.height() + gap), small.width(), small.height());
        big->show();
        little->show();
        views << big << little;
    }
    // Saves a screenshot of the window under "bank-cards" and loads it back as an image.
    const QImage shot(UiTest::saveScreenshot(m_stage->window(), QStringLiteral("bank-cards")));
    QCOMPARE(shot.size(), m_stage->window()->size());
    for (UIBankCardView* view : views) {
        const QImage own = view->picture().toImage();
        // The middle and a point low on the left, in window coordinates.
        for (const QPoint at : {view->rect().center(), QPoint(30, view->height() - 8)}) {
            const QPoint inWindow = view->mapTo(m_stage->window(), at);
            // On screen each sampled pixel must be within 2 per channel of the view's own picture.
            QVERIFY2(closeTo(shot.pixelColor(inWindow), own.pixelColor(at), 2),
                     qPrintable(view->type().type.id()));
        }
    }
    // Light cards look light and dark ones dark, low on the right where
    // only gradient and material lie.
    const auto lightness = [&](int index) {
        // views alternates large and small, so card i's large view is views[2 * i]. The sample
        // point lies 40 in from the bottom-right corner.
        UIBankCardView* big = views[index * 2];
        return shot.pixelColor(big->mapTo(m_stage->window(), QPoint(big->width() - 40, big->height() - 40)))
            .lightness();
    };
    // Indices follow the order of Card::all(); these three are named in the comments.
    QVERIFY(lightness(12) > 200); // private light
    QVERIFY(lightness(11) < 40);  // black black
    QVERIFY(lightness(13) < 60);  // private dark
}

QTEST_MAIN(TestBankCard)
#include "tst_bankcard.moc"
