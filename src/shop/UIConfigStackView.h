#pragma once

#include <QWidget>

class Label;

/// A grey key over a white value: a row of a computer's hardware list
/// ("Processor" over "12 cores"), and the capacity, availability or
/// stability block of the other product cards, whose value is larger.
/// Children: "label_key", "label_value".
class UIConfigStackView : public QWidget {
    Q_OBJECT
public:
    UIConfigStackView(const QString& key, const QString& value, QWidget* parent = nullptr);
    UIConfigStackView(const QString& key, const QString& value, const QFont& valueFont,
                      QWidget* parent = nullptr);

    QString key() const { return m_key; }
    QString value() const { return m_value; }
    void configure(const QString& value);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupLayout();

    QString m_key;
    QString m_value;
    Label* m_keyLabel;
    Label* m_valueLabel;
};
