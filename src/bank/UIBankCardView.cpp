/*
 * Draws a bank card from a list of parts. lookOf() picks a colour's material, tint, crest, chip
 * and text colours; parts() turns these into placed images and texts for a given size; paint()
 * clips to a rounded rectangle, fills the card's gradient and draws the parts in list order. The
 * widget never draws parts directly: picture() renders once into a pixmap cached under a key of
 * card id, size, pixel ratio and the localized credit text, and paintEvent() only copies that
 * pixmap. Sizes scale with the width and the shorter side, so one layout serves any rectangle.
 */
#include "bank/UIBankCardView.h"

#include "bank/CardLook.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using Part = UIBankCardView::Part;

/// What differs between the colours of a tier.
struct Look {
    // Image name of the background laid over the gradient across the whole card.
    QString material;
    // When set, the material is drawn as a template in this colour.
    std::optional<QColor> materialTint;
    QString logo; // the private-banking crests; empty: the white mark
    QString chip; // empty: no chip
    // Colour of the card number; only the gold-coloured Gold card changes it.
    QColor number = Qt::white;
    // Colour of the tier word; only Private cards change it.
    QColor word = Qt::white;
};

Look lookOf(const Card& card)
{
    // colourIndex() is compared with the Cards colour constants and, for Private, used as an index
    // into three-entry tables.
    const int colour = card.colourIndex();
    Look look;
    switch (card.tier()) {
    case Cards::Tier::Classic:
        look.material = QStringLiteral("images_cardBackground_dots");
        break;
    case Cards::Tier::Gold:
        // Only the gold-coloured Gold card has its own material and number colour; the other Gold
        // colours share the plain gold background.
        if (colour == int(Cards::Gold::gold)) {
            look.material = QStringLiteral("images_cardBackground_goldMaterial");
            look.number = Color::hex(0xF9E68A);
        } else {
            look.material = QStringLiteral("images_cardBackground_gold");
        }
        break;
    case Cards::Tier::Platinum:
        look.material = QStringLiteral("images_cardBackground_platinum");
        look.chip = QStringLiteral("images_chip_platinum");
        break;
    case Cards::Tier::Black:
        // One relief pattern for all three: black on the two dark blues,
        // a faint white on the black card where black would not show.
        look.material = QStringLiteral("images_cardBackground_black");
        look.materialTint =
            colour == int(Cards::Black::black) ? Color::hex(0xFFFFFF, 0.15) : QColor(Qt::black);
        look.chip = QStringLiteral("images_chip_black");
        break;
    case Cards::Tier::Private: {
        // The three tables line up by position: one colour index picks a metal background, a crest
        // and a word colour together.
        static const char* const metals[] = {"platinumLight", "platinumDark", "platinumGold"};
        static const char* const crests[] = {"lightLogo", "darkLogo", "goldLogo"};
        static const quint32 words[] = {0x868686, 0xA7A7A7, 0xA38C3B};
        // Image names are built by appending the table entry to a fixed prefix.
        look.material = QStringLiteral("images_cardBackground_") + QLatin1String(metals[colour]);
        look.logo = QStringLiteral("images_privateBanking_") + QLatin1String(crests[colour]);
        look.chip = QStringLiteral("images_chip_private");
        look.word = Color::hex(words[colour]);
        break;
    }
    }
    return look;
}

// The light face of the card's lettering comes from the bundled family, as
// every text of the game does, so a card looks the same on every machine;
// the lightest bundled weight stands in for it.
QFont lightFace(qreal size)
{
    return Fonts::manrope(QStringLiteral("Manrope-Light"), size);
}

QFont tierWordFont(qreal size)
{
    return Fonts::bold(size);
}

Part imagePart(const char* name, const QString& image, const QRectF& frame, Images::ContentMode mode,
               std::optional<QColor> tint = std::nullopt)
{
    Part part;
    part.name = QLatin1String(name);
    part.image = image;
    part.frame = frame;
    part.mode = mode;
    part.tint = tint;
    return part;
}

/// A text at its natural size with its top left at the origin; the caller
/// places it. With `maxWidth` the type shrinks until the text fits, down to
/// a tenth of the size asked (which `textSize` keeps).
Part text(const char* name, const QString& content, QFont (*font)(qreal), qreal size, const QColor& color,
          qreal maxWidth = 0)
{
    Part part;
    part.name = QLatin1String(name);
    part.text = content;
    part.color = color;
    part.textSize = size;
    part.font = font(size);
    QFontMetricsF metrics(part.font);
    qreal width = metrics.horizontalAdvance(content);
    qreal fitted = size;
    // Each step scales the size by maxWidth over the measured width, floored at a tenth of the
    // size asked, for at most eight steps, measuring again each time. For example, size 20 with a
    // text 300 wide against a limit of 240 tries 20 × 240 / 300 = 16, then measures again.
    for (int step = 0; maxWidth > 0 && width > maxWidth && step < 8 && fitted > size * 0.1; ++step) {
        fitted = std::max(size * 0.1, fitted * maxWidth / width);
        part.font = font(fitted);
        metrics = QFontMetricsF(part.font);
        width = metrics.horizontalAdvance(content);
    }
    // The frame takes the last measured width and line height, placed at the origin.
    part.frame = QRectF(0, 0, width, metrics.height());
    return part;
}

Part placed(Part part, qreal x, qreal y)
{
    part.frame.moveTopLeft(QPointF(x, y));
    return part;
}

QRectF centred(const QSizeF& size, const QSizeF& in)
{
    return QRectF(QPointF((in.width() - size.width()) / 2, (in.height() - size.height()) / 2), size);
}

QString creditText()
{
    return Strings::localized(QStringLiteral("credit"));
}

} // namespace

UIBankCardView::UIBankCardView(const CreditCard& type, QWidget* parent) : QWidget(parent), m_type(type)
{
    // A picture only: taps reach the cell or screen that holds it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void UIBankCardView::setType(const CreditCard& type)
{
    m_type = type;
    update();
}

QSize UIBankCardView::sizeHint() const
{
    return {320, 200};
}

int UIBankCardView::heightForWidth(int width) const
{
    // The height follows the fixed aspect: a 343-wide card asks for qRound(219.52) = 220.
    return qRound(width * aspect);
}

QList<Part> UIBankCardView::parts() const
{
    // Laid out at the widget's current size.
    return parts(m_type.type, size());
}

QList<Part> UIBankCardView::parts(const Card& card, const QSizeF& size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // s, the shorter side, sets the type sizes: on a 343 by 200 card the long number starts at 200
    // / 10 = 20 and the tier word is 200 / 14 ≈ 14.3.
    const qreal s = std::min(w, h);
    const Look look = lookOf(card);
    const QColor white(Qt::white);
    const QString paypass = QStringLiteral("images_card_paypass");
    const QString mark = QStringLiteral("images_icon_logotype");
    const QString longNo = QLatin1String(longNumber);
    const QString shortNo = QLatin1String(shortNumber);
    using Mode = Images::ContentMode;

    QList<Part> list;
    // The material is always the first part and fills the whole card, so every later part draws
    // over it.
    list.append(imagePart("imageView_material", look.material, QRectF(QPointF(), size), Mode::AspectFill,
                          look.materialTint));
    // The mark is w / 2.38 wide and a sixth of that high: at w = 343, about 144.1 by 24.0.
    const QSizeF markSize(w / 2.38, w / 2.38 / 6);
    const qreal chipHeight = h / 5;
    // The chip is a fifth of the height tall and 1.1 times that wide, centred vertically 16 from
    // the left: at h = 200 it is 40 tall and 44 wide, at y = 80.
    const QRectF chip(16, (h - chipHeight) / 2, chipHeight * 1.1, chipHeight);

    switch (card.tier()) {
    case Cards::Tier::Classic: {
        const QRectF logo(QPointF(24, 30), markSize);
        list.append(imagePart("imageView_logotype", mark, logo, Mode::AspectFit, white));
        list.append(placed(text("label_bank", creditText(), lightFace, s / 14, white), logo.left(),
                           logo.bottom() + 12));
        list.append(imagePart("imageView_paypass", paypass, QRectF(w - 30 - 22, 24, 22, 28), Mode::AspectFill,
                              white));
        // Only the long numbers get a width limit, 24 px in from each side, so they shrink rather
        // than run past the card's edge.
        Part number = text("label_number", longNo, lightFace, s / 10, look.number, w - 2 * 24);
        number = placed(number, 24, h - 20 - number.frame.height());
        Part ceo = text("label_CEO", QStringLiteral("CEO"), lightFace, 14, white);
        // The CEO line sits 4 px above the number, so the number is measured and placed first.
        ceo = placed(ceo, number.frame.left(), number.frame.top() - 4 - ceo.frame.height());
        list.append(number);
        list.append(ceo);
        break;
    }
    case Cards::Tier::Gold: {
        list.append(imagePart("imageView_logotype", mark, centred(markSize, size), Mode::AspectFit, white));
        const QRectF contactless(w - 24 - 18, 16, 18, 24);
        list.append(imagePart("imageView_paypass", paypass, contactless, Mode::AspectFill, white));
        Part word = text("label_type", QStringLiteral("GOLD"), tierWordFont, s / 14, look.word);
        // The tier word is centred vertically on the contactless sign, whose centre is at y = 16 +
        // 24 / 2 = 28.
        list.append(placed(word, 16, contactless.center().y() - word.frame.height() / 2));
        Part number = text("label_number", longNo, lightFace, s / 10, look.number, w - 2 * 16);
        list.append(placed(number, (w - number.frame.width()) / 2, h - 16 - number.frame.height()));
        break;
    }
    case Cards::Tier::Platinum:
    case Cards::Tier::Black: {
        const QString tierWord =
            card.tier() == Cards::Tier::Platinum ? QStringLiteral("PLATINUM") : QStringLiteral("BLACK");
        list.append(imagePart("imageView_logotype", mark, centred(markSize, size), Mode::AspectFit, white));
        list.append(imagePart("imageView_chip", look.chip, chip, Mode::AspectFit));
        // The contactless sign is a square one eighth of the height, 30 px from the right edge.
        const qreal side = h / 8;
        list.append(imagePart("imageView_paypass", paypass, QRectF(w - 30 - side, 24, side, side),
                              Mode::AspectFill, white));
        Part number = text("label_number", shortNo, lightFace, s / 14, look.number);
        list.append(placed(number, 16, h - 22 - number.frame.height()));
        list.append(placed(text("label_type", tierWord, tierWordFont, s / 14, look.word), 16, 22));
        break;
    }
    case Cards::Tier::Private: {
        // Private cards show the crest instead of the bank mark, right-aligned 12 px from the edge
        // and 22 px down, and put the spaced tier word in the bottom-right corner.
        const QSizeF crest(w / 2.36, h / 4);
        list.append(imagePart("imageView_logotype", look.logo,
                              QRectF(QPointF(w - 12 - crest.width(), 22), crest), Mode::AspectFit));
        Part word = text("label_type", QStringLiteral("P R I V A T E"), tierWordFont, s / 14, look.word);
        list.append(placed(word, w - 12 - word.frame.width(), h - 12 - word.frame.height()));
        list.append(imagePart("imageView_chip", look.chip, chip, Mode::AspectFit));
        break;
    }
    }
    return list;
}

void UIBankCardView::paint(QPainter* painter, const Card& card, const QRectF& rect)
{
    // An empty rectangle draws nothing and leaves the painter untouched.
    if (rect.isEmpty())
        return;
    // save() and restore() bracket the translation and the clip, so the caller's painter state
    // comes back unchanged.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->translate(rect.topLeft());
    QPainterPath outline;
    // Clipping to the rounded outline keeps the material and every part inside the corners.
    outline.addRoundedRect(QRectF(QPointF(), rect.size()), cornerRadius, cornerRadius);
    painter->setClipPath(outline);

    // Only the first and last gradient colours are used, from top to bottom; the list needs at
    // least one colour.
    const QList<QColor> colours = CardLook::gradient(card);
    QLinearGradient gradient(0, 0, 0, rect.height());
    gradient.setColorAt(0, colours.first());
    gradient.setColorAt(1, colours.last());
    painter->fillPath(outline, gradient);

    for (const Part& part : parts(card, rect.size())) {
        // A part with an image name is drawn as a picture; any other part is drawn as a single
        // unclipped line of text, left-aligned in its frame.
        if (!part.image.isEmpty()) {
            Images::paint(painter, part.image, part.frame, part.mode, part.tint);
            continue;
        }
        painter->setFont(part.font);
        painter->setPen(part.color);
        painter->drawText(
            part.frame, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, part.text);
    }
    painter->restore();
}

QPixmap UIBankCardView::picture() const
{
    const qreal ratio = devicePixelRatioF();
    // The key holds the id, the size, the pixel ratio and the localized credit text, which only
    // the Classic tier shows.
    const QString key = QStringLiteral("%1:%2x%3@%4:%5")
                            .arg(m_type.type.id())
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(creditText());
    // A matching key with a null pixmap, as left behind for a zero size, goes through the
    // rendering steps again.
    if (key == m_pictureKey && !m_picture.isNull())
        return m_picture;
    m_pictureKey = key;
    m_picture = QPixmap();
    if (width() <= 0 || height() <= 0)
        return m_picture;
    // The pixmap is allocated in device pixels and tagged with the ratio: at ratio 2, a 343 by 200
    // card is 686 by 400 pixels but draws at 343 by 200.
    QPixmap pixmap((QSizeF(size()) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    // The transparent fill keeps the corners outside the rounded clip see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, m_type.type, QRectF(rect()));
    painter.end();
    m_picture = pixmap;
    return m_picture;
}

void UIBankCardView::paintEvent(QPaintEvent*)
{
    // A null picture, as for a zero size, draws nothing.
    const QPixmap card = picture();
    if (card.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0), card);
}
