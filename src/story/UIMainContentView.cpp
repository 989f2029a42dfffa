#include "story/UIMainContentView.h"

#include "story/TextCell.h"
#include "story/UITagView.h"
#include "story/AnswersCell.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "widgets/TableView.h"
#include "platform/ui/Typewriter.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "core/PassageText.h"

namespace {
constexpr double fadeSeconds = 0.3;
}

UIMainContentView::UIMainContentView(QWidget* parent) : QWidget(parent)
{
    // Stacking: the tag sits behind the panel's top edge, the arrow above it.
    view_author = new UITagView(this);
    view_content = new View(this);
    imageView_arrow = new ImageView(QStringLiteral("images_icon_speech"), Images::ContentMode::AspectFit, this);
    tableView = new TableView(view_content);

    view_content->setBackgroundColor(Color::hex(0x1D1F3A));
    view_content->setCornerRadius(20);
    view_content->setBorder(4, Color::hex(0x424569));

    tableView->setNumberOfRows([] { return 2; });
    tableView->setCellForRow([this](int row) -> QWidget* {
        if (row == 0)
            return new TextCell; // its text comes only from animateText
        auto* answers = new AnswersCell;
        answers->level = level;
        answers->reload();
        answers->onDidTapLink = [this](int index) {
            if (onDidTapLink)
                onDidTapLink(index);
        };
        return answers;
    });
    tableView->setLengthForRow([this](int row, int) {
        if (row == 0)
            // Measured from the text shown, placeholder filled, so a budget
            // or a waiting time never pushes the last line out of its row.
            return TextCell::heightFor(PassageText::displayText(level), Screen::mainScreenSize().width() - 80);
        return TableView::automaticLength;
    });
    // Rows are not selectable themselves (nothing listens to rowSelected);
    // the answers inside them are.
    tableView->reloadData();
}

TextCell* UIMainContentView::textCell() const
{
    return qobject_cast<TextCell*>(tableView->cellForRowAt(0));
}

AnswersCell* UIMainContentView::answersCell() const
{
    return qobject_cast<AnswersCell*>(tableView->cellForRowAt(1));
}

int UIMainContentView::tableWidth() const
{
    return std::max(0, width() - 2 * sideInset);
}

void UIMainContentView::show(const Level& newLevel)
{
    const quint64 generation = ++m_generation;
    view_author->setText(newLevel.isZav ? Strings::localized(QStringLiteral("zav")) : QStringLiteral("..."));
    layoutPanel();
    ui::animateAlpha(imageView_arrow, newLevel.isZav ? 1 : 0, 0.2);
    tableView->setAllowsSelection(false);
    tableView->setScrollEnabled(false);
    const QString text = PassageText::displayText(newLevel);
    ui::animateAlpha(tableView, 0, fadeSeconds, [this, generation, newLevel, text](bool) {
        if (generation == m_generation)
            revealLevel(newLevel, text);
    });
}

void UIMainContentView::revealLevel(const Level& newLevel, const QString& text)
{
    const quint64 generation = m_generation;
    tableView->scrollToRow(0);
    level = newLevel;
    tableView->reloadData();
    if (TextCell* cell = textCell())
        ui::setAlpha(cell->label_text, 1);

    const qreal target = tableView->contentLength() + 32;
    ui::animateValue(this, QStringLiteral("panelHeight"), m_heightBound, target, fadeSeconds, [this](qreal h) {
        m_heightBound = h;
        layoutPanel();
    });

    animateText(std::nullopt, false);
    if (AnswersCell* answers = answersCell())
        ui::setAlpha(answers, 0); // hidden, and untappable, while the text types
    ui::animateAlpha(tableView, 1, fadeSeconds, [this, generation, text](bool) {
        if (generation == m_generation)
            animateText(text, true);
    });
}

void UIMainContentView::animateText(const std::optional<QString>& text, bool animated)
{
    TextCell* cell = textCell();
    if (!cell)
        return;
    if (!animated) {
        Typewriter::stop(cell->label_text);
        cell->label_text->setText(text.value_or(QString()));
        tableView->setAllowsSelection(true);
        tableView->setScrollEnabled(true);
        return;
    }
    if (!text)
        return;
    const quint64 generation = m_generation;
    Typewriter::type(cell->label_text, *text, [this, generation] { didFinishTyping(generation); });
}

void UIMainContentView::didFinishTyping(quint64 generation)
{
    if (generation != m_generation)
        return;
    tableView->setAllowsSelection(true);
    tableView->setScrollEnabled(true);
    if (AnswersCell* answers = answersCell()) {
        answers->reload();
        ui::animateAlpha(answers, 1, fadeSeconds);
    }
}

void UIMainContentView::hideTextCell()
{
    if (TextCell* cell = textCell())
        ui::setAlpha(cell->label_text, 0);
}

void UIMainContentView::reloadTable()
{
    tableView->reloadData();
}

void UIMainContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanel();
}

void UIMainContentView::layoutPanel()
{
    const int available = std::max(0, height() - topLimit - sideInset);
    const int panelHeight = std::min(available, int(std::ceil(m_heightBound)));
    const QRect panel(sideInset, height() - sideInset - panelHeight, tableWidth(), panelHeight);
    view_content->setGeometry(panel);
    const QRect tableRect = view_content->rect();
    if (tableView->geometry() != tableRect)
        tableView->setGeometry(tableRect);
    imageView_arrow->setGeometry(panel.right() + 1 - 24 - 46, panel.top() + 12 - 30, 46, 30);
    const QSize tag = view_author->sizeHint();
    view_author->setGeometry(panel.left() + 52, panel.top() + 8 - 50, tag.width(), 50);
}
