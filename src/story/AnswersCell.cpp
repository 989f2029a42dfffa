#include "story/AnswersCell.h"

#include "story/AnswerCell.h"
#include "story/GameLogoCell.h"
#include "widgets/TableView.h"
#include "core/Answers.h"

AnswersCell::AnswersCell(QWidget* parent) : QWidget(parent), tableView(new TableView(this))
{
    tableView->setScrollEnabled(false);
    tableView->setNumberOfRows([this] { return int(level.links.size()); });
    tableView->setCellForRow([this](int row) { return makeCell(row); });
    tableView->setLengthForRow([](int, int) { return TableView::automaticLength; });
    connect(tableView, &TableView::rowSelected, this, [this](int row) { didSelectLink(row); });
    connect(tableView, &TableView::rowHighlighted, this, [this](int row, bool on) {
        if (auto* cell = qobject_cast<AnswerCell*>(tableView->cellForRowAt(row)))
            cell->setHighlighted(on);
    });
}

QWidget* AnswersCell::makeCell(int row)
{
    const Link& link = level.links.at(row);
    if (!Answers::isCard(link)) {
        auto* cell = new AnswerCell;
        cell->configure(link);
        return cell;
    }
    auto* cell = new GameLogoCell;
    cell->configure(link);
    cell->onDidTappedBuy = [this, row] {
        if (onDidTapLink)
            onDidTapLink(row);
    };
    return cell;
}

void AnswersCell::didSelectLink(int row)
{
    if (row < 0 || row >= level.links.size() || Answers::isCard(level.links.at(row)))
        return; // cards answer through their buy button only
    if (onDidTapLink)
        onDidTapLink(row);
}

void AnswersCell::reload()
{
    tableView->reloadData();
}

int AnswersCell::heightForWidth(int width) const
{
    int total = 0;
    for (const Link& link : level.links) {
        if (Answers::isCard(link)) {
            total += GameLogoCell::rowHeight;
        } else {
            total += AnswerCell::heightFor(Answers::caption(link), width);
        }
    }
    return total;
}

void AnswersCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    tableView->setGeometry(rect());
}
