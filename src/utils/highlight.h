#pragma once

#include <QColor>
#include <QString>

namespace highlight {

// Where the first occurrence of `highlight` lies in `text`, compared code unit by code unit;
// start is -1 when the highlight is empty or absent.
struct Range {
    qsizetype start = -1;
    qsizetype length = 0;
};
Range firstOccurrence(const QString &text, const QString &highlight);

// `text` as rich text with the code units of its first occurrence of `highlight` drawn on
// `background`; empty when there is nothing to highlight. Every character of `text` is
// escaped and its white space kept: the result shows the text as it is, never as markup.
QString richText(const QString &text, const QString &highlight, const QColor &background);

} // namespace highlight
