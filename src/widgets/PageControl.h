#pragma once

#include <QColor>
#include <QWidget>

/// A row of dots, one per page, the current one in its own colour. It
/// shows what its owner hands it and takes no taps.
///
/// A current page outside the pages there are lights no dot.
class PageControl : public QWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    int numberOfPages() const { return m_pages; }
    /// Below 0 counts as none.
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

    QColor currentPageIndicatorColor() const { return m_currentColor; }
    void setCurrentPageIndicatorColor(const QColor& color);
    QColor pageIndicatorColor() const { return m_color; }
    void setPageIndicatorColor(const QColor& color);

    /// Where dot `page` is drawn, in the control's coordinates (an empty
    /// rectangle for a page there is not).
    QRect dotRect(int page) const;

    static constexpr int dotSize = 7;
    static constexpr int dotSpacing = 9;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pages = 0;
    int m_current = 0;
    QColor m_currentColor = Qt::white;
    QColor m_color = QColor(255, 255, 255, 77);
};
