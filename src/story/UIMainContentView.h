#pragma once

#include "core/Level.h"

#include <QWidget>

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
///
/// Children, by object name: "view_author" (the tag), "view_panel" (the
/// box), "imageView_arrow" and "tableView", the list whose row 0 is the text
/// (TextCell, "cell_text") and row 1 the answers (AnswersCell, "cell_answers").
class UIMainContentView : public QWidget {
    Q_OBJECT
public:
    explicit UIMainContentView(QWidget* parent = nullptr);

    /// Shows a passage; `company` is the brand its cards picture.
    void showPassage(const Level& level, const std::optional<QString>& company);
    /// Forgets the passage at once, fades its text out, then empties the list.
    void clearPassage();
    /// The passage shown (a blank one when none is).
    const Level& passage() const { return m_level; }
    /// The answers shown now stop (or start again) taking taps; the answers
    /// of a passage shown later take taps.
    void setAnswersEnabled(bool enabled);

    static constexpr int sideInset = 20;
    static constexpr int topLimit = 160;
    static constexpr int initialHeightBound = 500;

Q_SIGNALS:
    /// The answer at `index` of the shown passage was tapped.
    void didTapLink(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeCell(int row);
    void revealLevel(const Level& level, const QString& text);
    void didFinishTyping(quint64 generation);
    void layoutPanel();
    int tableWidth() const;
    TextCell* textCell() const;
    AnswersCell* answersCell() const;

    UITagView* m_author;
    View* m_panel;
    ImageView* m_arrow;
    TableView* m_tableView;

    Level m_level;
    std::optional<QString> m_company;
    /// The passage's text as it reads typed out: what the text row is measured for.
    QString m_text;
    qreal m_heightBound = initialHeightBound;
    quint64 m_generation = 0;
};
