#pragma once

#include "core/Card.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class ImageView;
class View;

/// A colour swatch of the card choice: a 40-point round swatch in the card's
/// gradient, the card's material over it where the material shows (gold, the
/// private metals), and a ring 5 points outside it when the swatch is the
/// card on preview.
///
/// Children, by object name: "view_color", "imageView_background",
/// "view_chosen".
class ColorChoiceCell : public QWidget {
    Q_OBJECT
public:
    explicit ColorChoiceCell(QWidget* parent = nullptr);

    /// The swatch's gradient and material for `card`.
    void configure(const Card& card);
    QList<QColor> colors() const { return m_colors; }
    /// The material picture over the swatch; empty for none.
    QString backgroundImage() const;

    bool hasBeenSelected() const { return m_selected; }
    /// Set before `updateSelection()`, which shows it.
    void setHasBeenSelected(bool selected) { m_selected = selected; }
    /// Fades the ring in (selected) or out over 0.3 s.
    void updateSelection();
    /// The ring's opacity now.
    qreal ringAlpha() const;

    /// Before the cell shows another card: no material, no ring.
    void prepareForReuse();

    static constexpr int swatchSide = 40;
    static constexpr double fadeSeconds = 0.3;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupConstraints();

    bool m_selected = false;
    QList<QColor> m_colors;
    View* m_chosen;
    View* m_color;
    ImageView* m_background;
};
