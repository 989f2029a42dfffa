#pragma once

#include "UiTestSupport.h"

#include "platform/ui/Label.h"
#include "story/UIMainContentView.h"
#include "widgets/TableView.h"

/// The parts of a story view a test reads and taps, found by object name
/// under a screen, the story view or the panel itself.
///
/// The panel's rows are rebuilt with every passage and the old ones linger
/// until they are deleted, so rows are taken from the lists (which always
/// hold the current ones), never looked up by name from above.
namespace StoryViewParts {

/// The passage panel.
inline UIMainContentView* panel(const QObject* parent)
{
    if (auto* itself = qobject_cast<const UIMainContentView*>(parent))
        return const_cast<UIMainContentView*>(itself);
    return UiTest::child<UIMainContentView>(parent, "view_content");
}

/// A row of the panel's list: 0 the text, 1 the answers.
inline QWidget* panelRow(const QObject* parent, int row)
{
    UIMainContentView* content = panel(parent);
    TableView* list = content ? UiTest::child<TableView>(content, "tableView") : nullptr;
    return list ? list->cellForRowAt(row) : nullptr;
}

/// The passage text as far as it is typed.
inline Label* text(const QObject* parent)
{
    QWidget* row = panelRow(parent, 0);
    return row ? UiTest::child<Label>(row, "label_text") : nullptr;
}

/// The row that holds the answers.
inline QWidget* answers(const QObject* parent)
{
    return panelRow(parent, 1);
}

/// The list of answer rows.
inline TableView* answerList(const QObject* parent)
{
    QWidget* row = answers(parent);
    return row ? UiTest::child<TableView>(row, "tableView_answers") : nullptr;
}

/// An answer row (AnswerCell or GameLogoCell); nullptr when there is none.
inline QWidget* answerRow(const QObject* parent, int index)
{
    TableView* list = answerList(parent);
    return list ? list->cellForRowAt(index) : nullptr;
}

} // namespace StoryViewParts
