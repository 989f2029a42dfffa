/*
 * Lays out the shared body of the engine, cloud server and hosting cards below ProductCard's
 * picture: the title, a wrapped subtitle, one figure block and whatever a subclass adds through
 * extraHeight and layoutExtra. contentHeight and layoutContent stack these with the same 4 and 10
 * pixel gaps, so a change to one must be made in the other.
 */
#include "DetailCard.h"

#include "UIConfigStackView.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <algorithm>

DetailCard::DetailCard(const char* blockName, const char* headingKey, int titleLines, QWidget* parent)
    : ProductCard("imageView_icon", parent),
      m_subtitle(new Label(QString(), Fonts::bold(18), Color::hex(0x949494), this)),
      m_block(new UIConfigStackView(Strings::localized(QString::fromLatin1(headingKey)), QString(),
                                    Fonts::bold(22), this)),
      m_titleLines(titleLines)
{
    m_picture->setContentMode(Images::ContentMode::AspectFit);
    m_subtitle->setObjectName(QStringLiteral("label_subtitle"));
    // Zero lines lets the subtitle wrap, which is why its height is always measured with heightFor
    // at the text width.
    m_subtitle->setNumberOfLines(0);
    m_block->setObjectName(QString::fromLatin1(blockName));
    m_title->setNumberOfLines(titleLines);
}

QString DetailCard::nameText(const char* value, bool isKey)
{
    return isKey ? Strings::localized(QString::fromLatin1(value)) : QString::fromLatin1(value);
}

void DetailCard::showDetail(const QString& title, const QString& subtitle, const QString& figure,
                            const QString& picture, qint64 price, ShopRules::CardState state)
{
    m_subtitle->setText(subtitle);
    m_block->configure(figure);
    showProduct(title, picture, price, state);
}

int DetailCard::titleHeight(int textWidth) const
{
    const int line = m_title->fontMetrics().height();
    // One line takes the font's line height; more take the wrapped height capped at that many
    // lines. With 26-pixel lines and two allowed, a name wrapping to three lines (78) gets 52, one
    // fitting a line gets 26.
    return m_titleLines == 1 ? line : std::min(m_title->heightFor(textWidth), m_titleLines * line);
}

int DetailCard::contentHeight(int textWidth) const
{
    return titleHeight(textWidth) + 4 + m_subtitle->heightFor(textWidth) + 10 + m_block->sizeHint().height() +
           extraHeight();
}

void DetailCard::layoutContent(int top, int left, int textWidth)
{
    const int title = titleHeight(textWidth);
    m_title->setGeometry(left, top, textWidth, title);
    const int subtitleTop = top + title + 4;
    const int subtitle = m_subtitle->heightFor(textWidth);
    m_subtitle->setGeometry(left, subtitleTop, textWidth, subtitle);
    const int blockTop = subtitleTop + subtitle + 10;
    const int block = m_block->sizeHint().height();
    m_block->setGeometry(left, blockTop, textWidth, block);
    // The extra section starts right under the block with no gap; a subclass adds its own.
    layoutExtra(blockTop + block, left, textWidth);
}
