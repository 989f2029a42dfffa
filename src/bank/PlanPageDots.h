#pragma once

#include <QWidget>

/// The business plans' page indicator: one dot per page, the current one
/// in 3472FF, the others in 4A4A4A.
class PlanPageDots : public QWidget {
    Q_OBJECT
public:
    explicit PlanPageDots(QWidget* parent = nullptr);

    int numberOfPages() const { return m_count; }
    void setNumberOfPages(int count);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

    QSize sizeHint() const override;
    /// The centre of dot `index`, in the indicator's coordinates.
    QPointF dotCentre(int index) const;

    static constexpr qreal dotSize = 8;
    static constexpr qreal dotSpacing = 9;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
    int m_current = 0;
};
