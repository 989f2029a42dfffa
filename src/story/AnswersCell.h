#pragma once

#include "core/Level.h"

#include <QWidget>

#include <functional>

class TableView;

/// The passage panel's second row: one row per answer of the passage, in
/// order. A caption row reports its index when tapped; a card reports it
/// only through its buy button. The row is as tall as all its answers.
class AnswersCell : public QWidget {
    Q_OBJECT
public:
    explicit AnswersCell(QWidget* parent = nullptr);

    std::function<void(int)> onDidTapLink;
    Level level;
    TableView* tableView;

    /// Rebuilds the answer rows from `level`.
    void reload();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeCell(int row);
    void didSelectLink(int row);
};
