/*
 * Builds the strings for copying an ayah and for its heading from the fields of a SourehItem, with
 * the verse number put through ArabicNumber.
 */
#include "utils/aye_text.h"

#include "data/model/soureh_names.h"
#include "utils/arabic_number.h"

namespace ayetext {

QString numberMark(std::int64_t verse)
{
    return QLatin1Char('(') + ArabicNumber::arabicNumber(verse) + QLatin1Char(')');
}

QString clipboardText(const SourehItem &item, CopyFormat format)
{
    const QString mark = numberMark(item.verse);
    switch (format) {
    case CopyFormat::Ayah:
        return item.arabic + mark;
    case CopyFormat::Translation:
        return item.tr + mark;
    case CopyFormat::AyahAndTranslation:
        break;
    }
    // Also reached by a format outside the enum; the number mark ends both lines.
    return item.arabic + mark + QLatin1Char('\n') + item.tr + mark;
}

QString heading(const SourehItem &item)
{
    const QStringList &names = sourehNamesList();
    // Chapters count from 1 and the list from 0. A chapter out of range leaves the name empty, and
    // the heading is still built.
    const QString name = item.chapter >= 1 && item.chapter <= names.size()
                             ? names.at(qsizetype(item.chapter - 1))
                             : QString();
    return QStringLiteral("سوره ") + name + QStringLiteral(" - ") + QStringLiteral("آیه ")
           + ArabicNumber::arabicNumber(item.verse);
}

} // namespace ayetext
