/*
 * Shows a passage's answers as rows of a table that does not scroll. The rows are built by
 * makeCell() only when reload() runs: caption answers become AnswerCell and card answers become
 * GameLogoCell. A tap on a caption row's selection and a tap on a card's buy button both come out
 * as didTapLink with the row's index. The cell's height is the sum of its rows' heights, cached
 * per width until setAnswers() changes the links.
 */
#include "story/AnswersCell.h"

#include "core/Answers.h"
#include "story/AnswerCell.h"
#include "story/GameLogoCell.h"
#include "story/TextHeight.h"
#include "widgets/TableView.h"

AnswersCell::AnswersCell(QWidget* parent) : QWidget(parent), m_tableView(new TableView(this))
{
    m_tableView->setObjectName(QStringLiteral("tableView_answers"));
    // The cell is sized to hold every row, so the table itself never needs to scroll.
    m_tableView->setScrollEnabled(false);
    m_tableView->setNumberOfRows([this] { return int(m_links.size()); });
    m_tableView->setCellForRow([this](int row) { return makeCell(row); });
    // Each row's length comes from the cell's own sizing rather than from a fixed value.
    m_tableView->setLengthForRow([](int, int) { return TableView::automaticLength; });
    connect(m_tableView, &TableView::rowSelected, this, &AnswersCell::selectLink);
    connect(m_tableView, &TableView::rowHighlighted, this, [this](int row, bool on) {
        // The cast is null for card rows, so only caption rows shrink while pressed.
        if (auto* cell = qobject_cast<AnswerCell*>(m_tableView->cellForRowAt(row)))
            cell->setHighlighted(on);
    });
}

void AnswersCell::setAnswers(const QList<Link>& links, const std::optional<QString>& company)
{
    m_links = links;
    m_company = company;
    // Cached heights depend on the links, so they are dropped here; the table itself keeps its old
    // rows until reload().
    m_heightAtWidth.clear();
}

QWidget* AnswersCell::makeCell(int row)
{
    const Link& link = m_links.at(row);
    if (!Answers::isCard(link)) {
        auto* cell = new AnswerCell;
        cell->configure(link);
        return cell;
    }
    auto* cell = new GameLogoCell;
    cell->configure(link, m_company);
    // The row index is captured when the cell is built and refers to the links as they were at
    // that reload.
    connect(cell, &GameLogoCell::didTappedBuy, this, [this, row] { Q_EMIT didTapLink(row); });
    return cell;
}

void AnswersCell::selectLink(int row)
{
    // Ignores indices outside the current links, e.g. after setAnswers() and before reload().
    if (row < 0 || row >= m_links.size() || Answers::isCard(m_links.at(row)))
        return; // cards answer through their buy button only
    Q_EMIT didTapLink(row);
}

void AnswersCell::reload()
{
    m_tableView->reloadData();
}

int AnswersCell::heightForWidth(int width) const
{
    // A width seen before costs nothing; only a miss counts toward measurements().
    if (const auto known = m_heightAtWidth.constFind(width); known != m_heightAtWidth.constEnd())
        return *known;
    ++m_measurements;
    int total = 0;
    for (const Link& link : m_links) {
        if (Answers::isCard(link)) {
            total += GameLogoCell::rowHeight;
        } else {
            // A fresh measurer for each caption, built with the same font AnswerCell lays captions
            // out in.
            TextHeight caption(AnswerCell::captionFont());
            // E.g. two captions of 76 each plus one card give 152 + GameLogoCell::rowHeight.
            total += AnswerCell::heightFor(caption, Answers::caption(link), width);
        }
    }
    m_heightAtWidth.insert(width, total);
    return total;
}

void AnswersCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The table fills the cell exactly, and the cell's height is set from heightForWidth().
    m_tableView->setGeometry(rect());
}
