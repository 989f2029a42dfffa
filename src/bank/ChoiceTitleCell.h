#pragma once

#include <QWidget>

class Label;

/// A cell of the card choice that is one centred title: a tab (colour,
/// material) or a material (plastic, metal). Active, the title is white;
/// otherwise it is white at half opacity, as a new cell starts.
///
/// Children, by object name: "label_title".
class ChoiceTitleCell : public QWidget {
    Q_OBJECT
public:
    explicit ChoiceTitleCell(QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    /// Set before `updateActive()`, which shows it.
    void setActive(bool active) { m_active = active; }
    /// Fades the title to its look for `isActive()` over 0.3 s.
    void updateActive();

    QString title() const;
    /// The title's opacity now (it moves during the fade).
    qreal titleAlpha() const;

    static constexpr double fadeSeconds = 0.3;

protected:
    void setTitle(const QString& title);
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_active = false;
    Label* m_title;
};
