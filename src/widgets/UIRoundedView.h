#pragma once

#include "widgets/RoundedViewColors.h"
#include "platform/ui/View.h"

#include <QList>

class Label;

/// The small rounded tag that shows a candidate's or employee's position,
/// its gradient saying how strong the candidate is (RoundedViewColors).
///
/// Without a width of its own it is as wide as its title plus 14 points on
/// each side. A new colour set shows after the next layout pass, so callers
/// set `colors` and then ask for one (`setNeedsLayout()` or
/// `layoutIfNeeded()`).
class UIRoundedView : public View {
    Q_OBJECT
public:
    explicit UIRoundedView(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    RoundedViewColors colors = RoundedViewColors::weak;
    Label* label_title;

    /// The two colours of `colors`, top first.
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

    QString m_title;
    QList<QColor> m_shown;
};
