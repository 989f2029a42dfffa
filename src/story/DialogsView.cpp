#include "story/DialogsView.h"

#include "story/RightCharacterView.h"
#include "story/TextCell.h"
#include "story/UIMainContentView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Views.h"
#include "core/Level.h"
#include "core/Mentor.h"
#include "core/StorageManager.h"

DialogsView::DialogsView(QWidget* parent)
    : QWidget(parent), view_right(new RightCharacterView(this)), view_content(new UIMainContentView(this))
{
    ui::setAlpha(view_right, 0);
    ui::setAlpha(view_content, 0);
    setupViews();
}

void DialogsView::setupViews()
{
    view_content->onDidTapLink = [this](int index) {
        if (onDidTapLink)
            onDidTapLink(index);
    };
    // Only the panel, its tag and its answers take taps; everywhere else the
    // screen behind the story view gets them.
    ui::passTouchesThrough(this);
    ui::passTouchesThrough(view_content, this);
    ui::passTouchesThrough(view_right, this);
}

void DialogsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    view_right->setGeometry(rect());
    view_content->setGeometry(rect());
}

void DialogsView::update()
{
    const Level* level = Level::find(StorageManager::shared().currentLevel());
    if (!level)
        return;
    if (Mentor::speaks(level->text)) {
        view_right->presentScene();
        view_right->showCharacter(0.5);
        view_content->show(*level);
        ui::animateAlpha(view_content, 1, 0.3);
        ui::animateAlpha(view_right, 1, 0.3);
    } else {
        ui::animateAlpha(view_right, 0, 0.3);
        view_right->hideCharacter(0.5);
        view_content->show(*level);
        ui::animateAlpha(view_content, 1, 0.3);
    }
}

void DialogsView::hide()
{
    ui::animateAlpha(view_right, 0, 0.3);
    view_right->hideCharacter(0.5);
    ui::animateAlpha(view_content, 0, 0.3);
    view_content->level = Level();
    if (TextCell* cell = view_content->textCell()) {
        ui::animateAlpha(cell->label_text, 0, 0.3, [content = QPointer<UIMainContentView>(view_content)](bool) {
            if (content)
                content->reloadTable();
        });
    }
}
