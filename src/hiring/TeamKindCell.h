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
///
/// Named "kind_" and the kind's raw value once configured ("kind_Developers").
/// Children, by object name: "view_background", "imageView_icon", "label_title".
class TeamKindCell : public QWidget {
    Q_OBJECT
public:
    explicit TeamKindCell(QWidget* parent = nullptr);

    /// The tile's gradient, top-left to bottom-right.
    QList<QColor> colors() const { return m_colors; }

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

    QList<QColor> m_colors;
    View* m_background;
    ImageView* m_icon;
    Label* m_title;
    Teams m_kind = Teams::developers;
    bool m_selected = false;
    QColor m_foreground;
};
