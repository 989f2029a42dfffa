#pragma once

#include "platform/ui/View.h"
#include "widgets/RoundedViewColors.h"

#include <QList>

class Label;

/// The small rounded tag that shows a candidate's or employee's position,
/// its gradient saying how strong the candidate is (RoundedViewColors).
///
/// Without a width of its own it is as wide as its title plus 14 points on
/// each side. A new colour set shows after the next layout pass, so callers
/// set the colours and then ask for one (`setNeedsLayout()` or
/// `layoutIfNeeded()`). Its title label is the child "label_title".
class UIRoundedView : public View {
    Q_OBJECT
public:
    explicit UIRoundedView(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    RoundedViewColors colors() const { return m_colors; }
    void setColors(RoundedViewColors colors) { m_colors = colors; }

    /// The two colours of colors(), top first.
    QList<QColor> applyColors() const;
    /// The colours the pill shows now (those of its last layout pass).
    QList<QColor> shownColors() const { return m_shown; }

    QSize sizeHint() const override;

    static constexpr int pillHeight = 28;
    static constexpr int padding = 14;

protected:
    void layoutSubviews() override;

private:
    void setupViews();

    Label* m_label;
    QString m_title;
    RoundedViewColors m_colors = RoundedViewColors::weak;
    QList<QColor> m_shown;
};
