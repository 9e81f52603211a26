#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Matching a typed query against ayah texts, and where to mark what was found in the texts as
// they are shown. Both sides are compared folded (utils/letter_folding.h); marks are given in
// the shown text's own code units.
namespace highlight {

// Text folded by the one folding of letters, with for each folded code unit the index of
// the code unit of `text` it comes from.
struct Folded {
    QString text;
    QList<int> origins;
};
QString fold(const QString &text);
Folded foldWithOrigins(const QString &text);

// A query as typed, folded: the whole phrase and its words.
struct Query {
    QString phrase;
    QStringList words;
    bool isEmpty() const { return phrase.isEmpty(); }
};
Query parseQuery(const QString &typed);

// How a folded text holds a query: the whole phrase, every word in any order, or not at all.
enum class Match { none, phrase, words };
Match match(const Query &query, QStringView foldedText);

// A stretch of code units, [start, start + length).
struct Range {
    qsizetype start = -1;
    qsizetype length = 0;
    bool operator==(const Range &) const = default;
};

// What to mark in a folded text: the phrase's first occurrence, or else each word's first
// occurrence; nothing when the text does not hold the query.
QList<Range> foldedMarks(const Query &query, const QString &foldedText);

// The marks of `query` in `text` as written: the folded matches carried back to the letters
// they come from, with the harakat and marks that sit on the last letter.
QList<Range> marksInText(const Query &query, const QString &text);

// The marks of `query` in the Uthmani text of an ayah, found in its search text (the Simple
// text). The two are nearly word for word alike: each word of the search text is paired with
// the Uthmani word it stands for, and a match is marked on the letters of that word when both
// fold alike, else on the whole word.
QList<Range> marksInUthmani(const Query &query, const QString &searchText, const QString &uthmani);

// Which Uthmani word each word of the search text stands for: words are what lies between
// spaces, counted once folded, so a pause mark standing alone is no word. Where the counts
// agree the pairing is word for word; where they differ (the vocative "یا" is joined to its
// noun in the Uthmani text) the words are paired by an alignment that lets two words meet
// one.
QList<int> pairWords(const QStringList &searchWords, const QStringList &uthmaniWords);

} // namespace highlight
