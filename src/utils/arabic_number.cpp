/*
 * Formats a number in decimal and replaces its digits in place; a minus sign stays as it is.
 */
#include "utils/arabic_number.h"

namespace ArabicNumber {

QString arabicNumber(std::int64_t n)
{
    QString text = QString::number(n);
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            c = QChar(char16_t(0x0660 + (u - u'0')));
    }
    return text;
}

} // namespace ArabicNumber
