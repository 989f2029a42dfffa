#pragma once

#include "core/Link.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

class TableView;

/// The passage panel's second row: one row per answer of the passage, in
/// order. A caption row reports its index when tapped; a card reports it
/// only through its buy button. The row is as tall as all its answers.
///
/// Child, by object name: "tableView_answers", the list of answer rows
/// (AnswerCell, GameLogoCell).
class AnswersCell : public QWidget {
    Q_OBJECT
public:
    explicit AnswersCell(QWidget* parent = nullptr);

    /// The answers shown from the next reload(), and the brand their cards
    /// picture.
    void setAnswers(const QList<Link>& links, const std::optional<QString>& company);
    /// Builds the answer rows afresh.
    void reload();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    /// How many times heightForWidth() really laid the captions out (for tests).
    int measurements() const { return m_measurements; }

Q_SIGNALS:
    void didTapLink(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeCell(int row);
    void selectLink(int row);

    QList<Link> m_links;
    std::optional<QString> m_company;
    TableView* m_tableView;
    /// Laid out once per width: the panel asks on every frame it moves.
    mutable QHash<int, int> m_heightAtWidth;
    mutable int m_measurements = 0;
};
