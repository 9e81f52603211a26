#include "utils/highlight.h"

namespace highlight {

Range firstOccurrence(const QString &text, const QString &highlight)
{
    if (highlight.isEmpty())
        return {};
    const qsizetype start = text.indexOf(highlight, 0, Qt::CaseSensitive);
    if (start < 0)
        return {};
    return {start, highlight.size()};
}

QString richText(const QString &text, const QString &highlight, const QColor &background)
{
    const Range range = firstOccurrence(text, highlight);
    if (range.start < 0)
        return {};
    const QString colour = QStringLiteral("rgba(%1,%2,%3,%4)")
                               .arg(background.red())
                               .arg(background.green())
                               .arg(background.blue())
                               .arg(background.alpha());
    return QStringLiteral("<span style=\"white-space:pre-wrap\">")
           + text.first(range.start).toHtmlEscaped()
           + QStringLiteral("<span style=\"background-color:%1\">").arg(colour)
           + text.sliced(range.start, range.length).toHtmlEscaped() + QStringLiteral("</span>")
           + text.sliced(range.start + range.length).toHtmlEscaped() + QStringLiteral("</span>");
}

} // namespace highlight
