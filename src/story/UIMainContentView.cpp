/*
 * Drives the story panel: a two-row table inside a rounded box pinned to the view's bottom, with
 * the tag and arrow on its top edge. showPassage fades the table out and its completion calls
 * revealLevel, which stores the passage, rebuilds the rows, animates the panel height and fades
 * the table in; that fade's end starts the typing, and the typing's end fades the answers in. Each
 * completion checks m_generation, so a step of a superseded passage does nothing.
 */
#include "story/UIMainContentView.h"

#include "core/PassageText.h"
#include "platform/Strings.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Views.h"
#include "story/AnswersCell.h"
#include "story/TextCell.h"
#include "story/UITagView.h"
#include "widgets/TableView.h"

namespace {
// Used for the table fade, the panel's height change, the answers' fade and the text fade-out.
constexpr double fadeSeconds = 0.3;
}

UIMainContentView::UIMainContentView(QWidget* parent) : QWidget(parent)
{
    // Stacking: the tag sits behind the panel's top edge, the arrow above it.
    m_author = new UITagView(this);
    m_panel = new View(this);
    m_arrow = new ImageView(QStringLiteral("images_icon_speech"), Images::ContentMode::AspectFit, this);
    m_tableView = new TableView(m_panel);
    m_author->setObjectName(QStringLiteral("view_author"));
    m_panel->setObjectName(QStringLiteral("view_panel"));
    m_arrow->setObjectName(QStringLiteral("imageView_arrow"));
    m_tableView->setObjectName(QStringLiteral("tableView"));

    m_panel->setBackgroundColor(Color::hex(0x1D1F3A));
    m_panel->setCornerRadius(20);
    m_panel->setBorder(4, Color::hex(0x424569));

    m_tableView->setNumberOfRows([] { return 2; });
    m_tableView->setCellForRow([this](int row) { return makeCell(row); });
    m_tableView->setLengthForRow([this](int row, int) {
        if (row == 0) {
            // Measured from the text shown, placeholder filled, so a budget
            // or a waiting time never pushes the last line out of its row.
            const TextCell* cell = textCell();
            // 80 is the panel's two side insets plus the text cell's two insets, so the measuring
            // width matches the label only when this view is as wide as the screen.
            return cell ? cell->heightFor(m_text, Screen::mainScreenSize().width() - 80) : 0;
        }
        return TableView::automaticLength;
    });
    // Rows are not selectable themselves (nothing listens to rowSelected);
    // the answers inside them are.
    m_tableView->reloadData();
}

QWidget* UIMainContentView::makeCell(int row)
{
    if (row == 0) {
        auto* cell = new TextCell; // its text comes only from typing
        cell->setObjectName(QStringLiteral("cell_text"));
        // Typing that ends after a newer passage came ends nothing.
        connect(cell, &TextCell::didFinishTyping, this,
                [this, generation = m_generation] { didFinishTyping(generation); });
        // After a fade-out the rows are rebuilt from the passage state, which clearPassage has
        // already blanked.
        connect(cell, &TextCell::didFadeTextOut, this, [this] { m_tableView->reloadData(); });
        return cell;
    }
    auto* answers = new AnswersCell;
    answers->setObjectName(QStringLiteral("cell_answers"));
    // The answers are read from m_level and m_company when the cell is built, which is why
    // revealLevel stores the passage, and showPassage the company, before reloadData.
    answers->setAnswers(m_level.links, m_company);
    answers->reload();
    connect(answers, &AnswersCell::didTapLink, this, &UIMainContentView::didTapLink);
    return answers;
}

TextCell* UIMainContentView::textCell() const
{
    return qobject_cast<TextCell*>(m_tableView->cellForRowAt(0));
}

AnswersCell* UIMainContentView::answersCell() const
{
    return qobject_cast<AnswersCell*>(m_tableView->cellForRowAt(1));
}

int UIMainContentView::tableWidth() const
{
    return std::max(0, width() - 2 * sideInset);
}

void UIMainContentView::showPassage(const Level& newLevel, const std::optional<QString>& company)
{
    const quint64 generation = ++m_generation;
    m_author->setText(newLevel.isZav ? Strings::localized(QStringLiteral("zav")) : QStringLiteral("..."));
    layoutPanel();
    ui::animateAlpha(m_arrow, newLevel.isZav ? 1 : 0, 0.2);
    m_tableView->setAllowsSelection(false);
    m_tableView->setScrollEnabled(false);
    const QString text = PassageText::displayText(newLevel);
    // m_company changes only once the old list has faded out, so the answers still visible keep
    // their brand; a newer call raises m_generation and this reveal is skipped.
    ui::animateAlpha(m_tableView, 0, fadeSeconds, [this, generation, newLevel, company, text](bool) {
        if (generation == m_generation) {
            m_company = company;
            revealLevel(newLevel, text);
        }
    });
}

void UIMainContentView::clearPassage()
{
    // The passage is forgotten at once, so passage() is blank even while the text still fades.
    m_level = Level();
    m_text.clear();
    if (TextCell* cell = textCell())
        cell->fadeTextOut(fadeSeconds); // then the list empties
}

void UIMainContentView::setAnswersEnabled(bool enabled)
{
    if (AnswersCell* answers = answersCell())
        ui::setUserInteractionEnabled(answers, enabled);
}

void UIMainContentView::revealLevel(const Level& newLevel, const QString& text)
{
    const quint64 generation = m_generation;
    m_tableView->scrollToRow(0);
    m_level = newLevel;
    m_text = text;
    m_tableView->reloadData();
    if (TextCell* cell = textCell())
        cell->setTextAlpha(1);

    // Panel height is the table's content plus 32: content 300 gives a target of 332, animated
    // from the current bound with a layout on each step.
    const qreal target = m_tableView->contentLength() + 32;
    ui::animateValue(this, QStringLiteral("panelHeight"), m_heightBound, target, fadeSeconds,
                     [this](qreal h) {
                         m_heightBound = h;
                         layoutPanel();
                     });

    if (TextCell* cell = textCell()) {
        cell->clearText();
        m_tableView->setAllowsSelection(true);
        m_tableView->setScrollEnabled(true);
    }
    if (AnswersCell* answers = answersCell())
        ui::setAlpha(answers, 0); // hidden, and untappable, while the text types
    ui::animateAlpha(m_tableView, 1, fadeSeconds, [this, generation, text](bool) {
        if (TextCell* cell = textCell(); cell && generation == m_generation)
            cell->typeText(text);
    });
}

void UIMainContentView::didFinishTyping(quint64 generation)
{
    // Typing left over from an older passage must not unlock the table or show the current answers
    // early.
    if (generation != m_generation)
        return;
    m_tableView->setAllowsSelection(true);
    m_tableView->setScrollEnabled(true);
    if (AnswersCell* answers = answersCell()) {
        answers->reload();
        ui::animateAlpha(answers, 1, fadeSeconds);
    }
}

void UIMainContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanel();
}

void UIMainContentView::layoutPanel()
{
    const int available = std::max(0, height() - topLimit - sideInset);
    // The panel grows only up to topLimit below the view's top: in an 844 tall view at most 664,
    // so a bound of 332.4 gives 333 and a top edge at 491.
    const int panelHeight = std::min(available, int(std::ceil(m_heightBound)));
    const QRect panel(sideInset, height() - sideInset - panelHeight, tableWidth(), panelHeight);
    m_panel->setGeometry(panel);
    const QRect tableRect = m_panel->rect();
    if (m_tableView->geometry() != tableRect)
        m_tableView->setGeometry(tableRect);
    // The arrow's right edge is 24 in from the panel's; the arrow and the tag rise above the
    // panel's top by 18 and by 42.
    m_arrow->setGeometry(panel.right() + 1 - 24 - 46, panel.top() + 12 - 30, 46, 30);
    const QSize tag = m_author->sizeHint();
    m_author->setGeometry(panel.left() + 52, panel.top() + 8 - 50, tag.width(), 50);
}
