#pragma once

#include <QObject>
#include <QQmlEngine>

// The value of a number dialog (ayah, juz, page): a real between minimum and maximum. The
// minus and plus controls move it by one without leaving the range; the slider sets any real
// in it. What is shown and returned is its whole part (cut, not rounded).
class NumberChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum NOTIFY rangeChanged)
    Q_PROPERTY(double maximum READ maximum WRITE setMaximum NOTIFY rangeChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int whole READ whole NOTIFY valueChanged)
public:
    using QObject::QObject;

    double minimum() const { return m_minimum; }
    void setMinimum(double minimum);
    double maximum() const { return m_maximum; }
    void setMaximum(double maximum);
    double value() const { return m_value; }
    // Kept within the range.
    void setValue(double value);
    int whole() const;

    Q_INVOKABLE void decrement();
    Q_INVOKABLE void increment();

Q_SIGNALS:
    void rangeChanged();
    void valueChanged();

private:
    double m_minimum = 1;
    double m_maximum = 1;
    double m_value = 1;
};
