#pragma once

#include "core/Card.h"
#include "platform/ui/Images.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

/// One credit card of the bank, drawn: the card's gradient in a rectangle
/// with rounded corners, its material over it and, by tier, the bank's
/// mark, a chip, the contactless sign, the tier word, a number and the
/// holder's lines. The owner hands it the card; it reads nothing else,
/// takes no taps (they reach whatever holds it) and keeps its proportions
/// at any size, its texts following the shorter side.
///
/// The card is painted once per card, size and pixel ratio and then only
/// copied to the screen, so lists that scroll and transitions that fade
/// pay for no drawing. `parts()` tells what is drawn where.
class UIBankCardView : public QWidget {
    Q_OBJECT
public:
    /// One drawn part: a picture (`image` set) or a text.
    struct Part {
        /// "imageView_material", "imageView_logotype", "label_bank",
        /// "imageView_paypass", "label_number", "label_CEO", "label_type" or
        /// "imageView_chip".
        QString name;
        QRectF frame;
        QString image;
        Images::ContentMode mode = Images::ContentMode::AspectFit;
        /// Pictures drawn as templates: every opaque pixel takes the colour.
        std::optional<QColor> tint;
        QString text;
        QFont font;
        /// The type size asked for; the font holds it rounded to pixels, or
        /// smaller where a long text shrinks to fit the card.
        qreal textSize = 0;
        QColor color;
    };

    explicit UIBankCardView(const CreditCard& type, QWidget* parent = nullptr);

    CreditCard type() const { return m_type; }
    /// Shows another card, drawn afresh at once.
    void setType(const CreditCard& type);

    /// What the card shows at `size`, from the bottom up (the gradient lies
    /// beneath them all). Parts a tier does not show are not in the list.
    static QList<Part> parts(const Card& card, const QSizeF& size);
    QList<Part> parts() const;

    /// Draws the whole card into `rect`.
    static void paint(QPainter* painter, const Card& card, const QRectF& rect);

    /// The card as shown: painted at the view's size and pixel ratio, and
    /// the same picture (one `QPixmap::cacheKey()`) until the card, the size,
    /// the ratio or the string table's text on it changes.
    QPixmap picture() const;

    static constexpr qreal cornerRadius = 12;
    /// A card's height over its width.
    static constexpr qreal aspect = 0.64;

    /// The fixed decorative numbers.
    static constexpr const char* longNumber = "9100 0043 3555 2345 1204";
    static constexpr const char* shortNumber = "0024";

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CreditCard m_type;
    mutable QPixmap m_picture;
    mutable QString m_pictureKey;
};
