#pragma once

#include "SceneNode.h"

#include <QColor>
#include <QFont>
#include <QPixmap>

/// A node that draws text in one of the Manrope faces, aligned left, centred
/// or right of its position and vertically centred on it. Lines break only
/// where the text has line breaks.
class LabelNode : public SceneNode {
    Q_OBJECT
public:
    enum class Alignment { Left, Center, Right };

    explicit LabelNode(const QString& text = {}, const QString& name = {});

    QString text() const { return m_text; }
    void setText(const QString& text);
    /// "Manrope-Bold", "Manrope-ExtraBold", ...
    QString fontName() const { return m_fontName; }
    void setFontName(const QString& face);
    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal points);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& color);
    Alignment horizontalAlignment() const { return m_alignment; }
    void setHorizontalAlignment(Alignment alignment);

    QFont font() const { return m_font; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    bool drawsOnWholePixels(const QTransform& device) const override;

private:
    void relayout();
    void drawText(QPainter* painter) const;

    QString m_text;
    QString m_fontName = QStringLiteral("Manrope-Bold");
    qreal m_fontSize = 17;
    QColor m_fontColor{Qt::white};
    Alignment m_alignment = Alignment::Center;
    QFont m_font;
    QRectF m_rect;
    // The text as last drawn, at the device scale it was drawn at: a label
    // that moves is copied, not laid out and drawn again on every frame.
    QPixmap m_picture;
    QSizeF m_pictureScale;
};
