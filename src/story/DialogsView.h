#pragma once

#include <QWidget>

#include <optional>

struct Level;
class RightCharacterView;
class UIMainContentView;

/// The story view: the passage panel over the screen, with the mentor beside
/// it when the mentor speaks. Its screen hands it the passage to show and
/// hears which answer was tapped through didTapLink(). Taps outside the
/// panel go to the screen behind it.
///
/// Children, by object name: "view_right" (the mentor, RightCharacterView)
/// and "view_content" (the panel, UIMainContentView).
class DialogsView : public QWidget {
    Q_OBJECT
public:
    explicit DialogsView(QWidget* parent = nullptr);

    /// Shows a passage, the mentor beside it when the mentor speaks it;
    /// `company` is the brand the passage's cards picture.
    void showPassage(const Level& level, const std::optional<QString>& company);
    /// Fades the whole story view out and empties the panel.
    void hidePassage();
    /// The answers shown now stop (or start again) taking taps; the next
    /// passage's answers take taps.
    void setAnswersEnabled(bool enabled);

Q_SIGNALS:
    /// The answer at `index` of the passage shown was tapped.
    void didTapLink(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();

    RightCharacterView* m_right;
    UIMainContentView* m_content;
};
