#pragma once

#include "core/Teams.h"

#include <QColor>
#include <QList>
#include <QWidget>

class ImageView;
class Label;
class View;

/// One tile of the hiring screen's kinds row: the kind's icon and name on a
/// dark rounded tile, gold when it is the selected kind.
class TeamKindCell : public QWidget {
    Q_OBJECT
public:
    explicit TeamKindCell(QWidget* parent = nullptr);

    /// The tile's gradient, top-left to bottom-right.
    QList<QColor> colors;
    View* view_background;
    ImageView* imageView_icon;
    Label* label_title;

    void configure(Teams kind);
    Teams kind() const { return m_kind; }

    bool isSelected() const { return m_selected; }
    /// Changing the selection recolours the tile at once and fades the title
    /// and icon to their new colour over 0.3 s (at once when not animated).
    void setSelected(bool selected, bool animated = true);

    static constexpr double selectionSeconds = 0.3;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupLayout();
    void layoutContent();
    void updateSelection(bool animated);
    void setForeground(const QColor& color);

    Teams m_kind = Teams::developers;
    bool m_selected = false;
    QColor m_foreground;
};
