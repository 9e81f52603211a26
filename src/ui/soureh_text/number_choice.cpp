/*
 * Keeps a number within an adjustable range: every change of a bound or of the value passes
 * through setValue, which clamps it and signals only real changes.
 */
#include "ui/soureh_text/number_choice.h"

#include <algorithm>
#include <cmath>

void NumberChoice::setMinimum(double minimum)
{
    if (minimum == m_minimum)
        return;
    m_minimum = minimum;
    Q_EMIT rangeChanged();
    setValue(m_value);
}

void NumberChoice::setMaximum(double maximum)
{
    if (maximum == m_maximum)
        return;
    m_maximum = maximum;
    Q_EMIT rangeChanged();
    setValue(m_value);
}

void NumberChoice::setValue(double value)
{
    if (!std::isfinite(value))
        return;
    // std::clamp is undefined when its upper bound is below the lower, which can happen while the
    // bounds are set one by one. Minimum 10 with maximum still 1 gives 10.
    value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

int NumberChoice::whole() const
{
    return int(std::trunc(m_value));
}

void NumberChoice::decrement()
{
    if (m_value > m_minimum)
        setValue(std::max(m_minimum, m_value - 1));
}

void NumberChoice::increment()
{
    if (m_value < m_maximum)
        setValue(std::min(m_maximum, m_value + 1));
}
