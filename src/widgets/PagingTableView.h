#pragma once

#include "widgets/TableView.h"

#include <optional>

/// A sideways list that pages: every row is exactly as wide as the list,
/// and a drag comes to rest on a whole page. A drag of a fifth of a page or
/// more turns the page that way; a shorter one springs back. A wheel notch
/// turns one page (a touchpad's small steps add up to a notch first).
///
/// When a page turned by the player's drag or wheel comes to rest,
/// `scrollingStopped` reports the offset it rests at (pages the owner turns
/// itself with `scrollToPage` report nothing: the owner knows where it sent
/// the list). The list keeps its page when it is resized.
class PagingTableView : public TableView {
    Q_OBJECT
public:
    explicit PagingTableView(QWidget* parent = nullptr);

    int pageWidth() const;
    int currentPage() const;
    void scrollToPage(int page, bool animated);

    /// How far a drag must go to turn the page, as a share of the page.
    static constexpr double turnShare = 0.2;

Q_SIGNALS:
    void scrollingStopped(int offset);

protected:
    int restingOffset(int releasedAt, int pressedAt) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void glideTo(int page);
    void offsetChanged(int offset);

    // Where a glide the player started will come to rest; reported when the
    // list gets there.
    mutable std::optional<int> m_restingAt;
    mutable bool m_released = false;
    // The page last asked for (by the owner, or by where a drag or the wheel
    // sent the list), kept through resizes.
    mutable int m_page = 0;
};
