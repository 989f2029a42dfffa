#pragma once

#include "core/Level.h"

#include <QWidget>

#include <functional>
#include <optional>

class AnswersCell;
class ImageView;
class TableView;
class TextCell;
class UITagView;
class View;

/// The story panel: a dark rounded box at the bottom with the passage text
/// typed out and the answers under it; on its top edge the author tag and,
/// for the mentor's passages, a speech arrow.
///
/// Changing the passage is a fixed choreography: the list fades out, the new
/// passage is loaded, the panel resizes to it, the list fades in, the text
/// is typed, and only then do the answers fade in (until then they cannot
/// be tapped). A newer passage cancels whatever an older one still had
/// pending, so text is never typed twice.
class UIMainContentView : public QWidget {
    Q_OBJECT
public:
    explicit UIMainContentView(QWidget* parent = nullptr);

    std::function<void(int)> onDidTapLink;
    Level level;

    View* view_content;
    ImageView* imageView_arrow;
    UITagView* view_author;
    TableView* tableView;

    void show(const Level& level);
    /// Sets the text row's text: typed when `animated`, at once otherwise.
    void animateText(const std::optional<QString>& text, bool animated);
    void hideTextCell();
    void reloadTable();

    TextCell* textCell() const;
    AnswersCell* answersCell() const;

    static constexpr int sideInset = 20;
    static constexpr int topLimit = 160;
    static constexpr int initialHeightBound = 500;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void revealLevel(const Level& level, const QString& text);
    void didFinishTyping(quint64 generation);
    void layoutPanel();
    int tableWidth() const;

    qreal m_heightBound = initialHeightBound;
    quint64 m_generation = 0;
};
