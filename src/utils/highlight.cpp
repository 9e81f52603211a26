/*
 * Finds a folded query in ayah texts and turns the hits into ranges of the text as shown.
 * parseQuery folds what was typed, foldedMarks locates it in a folded text, and toText carries a
 * hit back through the origins that foldWithOrigins recorded. marksInText needs just that route,
 * since it searches the text it marks. marksInUthmani searches one text and marks another, so it
 * also asks pairWords which word stands for which. No state is kept between calls.
 */
#include "utils/highlight.h"

#include "utils/letter_folding.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

namespace highlight {

namespace {

std::u16string_view view(const QString &s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), std::size_t(s.size())};
}

QString toQString(const std::u16string &s)
{
    return QString(reinterpret_cast<const QChar *>(s.data()), qsizetype(s.size()));
}

// The end of a mark whose last letter is at `last`: the harakat and marks on it go with it.
qsizetype endAfter(const QString &text, qsizetype last)
{
    qsizetype end = last + 1;
    while (end < text.size() && folding::isMark(text.at(end).unicode()))
        ++end;
    return end;
}

// A folded range must hold at least one unit, because its last letter is looked up by index. Just
// the first and last origins count, so letters dropped in between fall inside the mark. With
// origins 0, 2, 5 the range {0, 3} runs from 0 to 6, plus the marks that follow unit 5. `offset`
// is for a text cut out of a longer one.
Range toText(const Range &folded, const QList<int> &origins, const QString &text,
             qsizetype offset = 0)
{
    const qsizetype start = origins.at(folded.start);
    const qsizetype end = endAfter(text, origins.at(folded.start + folded.length - 1));
    return {offset + start, end - start};
}

QList<Range> merged(QList<Range> ranges)
{
    std::sort(ranges.begin(), ranges.end(),
              [](const Range &a, const Range &b) { return a.start < b.start; });
    QList<Range> out;
    for (const Range &r : ranges) {
        // Ranges that merely touch are joined too: {0, 3} and {3, 2} become {0, 5}. The max keeps
        // a range that holds the next one whole: {0, 6} and {2, 2} stay {0, 6}.
        if (!out.isEmpty() && r.start <= out.last().start + out.last().length) {
            Range &last = out.last();
            last.length = std::max(last.start + last.length, r.start + r.length) - last.start;
        } else {
            out << r;
        }
    }
    return out;
}

// Letters that Simple and Uthmani spell differently (long vowels, hamza seats) count for
// nothing when words are compared.
QString skeleton(const QString &word)
{
    QString out;
    out.reserve(word.size());
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        if (u != 0x0627 && u != 0x0648 && u != 0x06CC && u != 0x0621)
            out += c;
    }
    return out;
}

// Edit distance of the two skeletons divided by the longer length, so 0 is alike and 1 is wholly
// different: three letters against the same three and one more give 0.25. The 1 in the divisor
// covers two empty skeletons, which come out as 0.
double distance(const QString &a, const QString &b)
{
    const QString x = skeleton(a), y = skeleton(b);
    std::vector<int> row(std::size_t(y.size()) + 1);
    for (qsizetype j = 0; j <= y.size(); ++j)
        row[std::size_t(j)] = int(j);
    for (qsizetype i = 1; i <= x.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1,
                                            diagonal + (x.at(i - 1) == y.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return double(row.back()) / double(std::max<qsizetype>({1, x.size(), y.size()}));
}

struct Word {
    qsizetype start = 0; // in the text the word was taken from
    qsizetype end = 0;
    Folded folded;
};

// The words of the Uthmani text: what lies between spaces and does not fold to nothing.
std::vector<Word> uthmaniWords(const QString &uthmani)
{
    std::vector<Word> words;
    qsizetype i = 0;
    while (i < uthmani.size()) {
        while (i < uthmani.size() && uthmani.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        while (i < uthmani.size() && !uthmani.at(i).isSpace())
            ++i;
        if (i == start)
            break;
        // The origins count from the start of this word, not of the text; marksInUthmani adds the
        // word's start back.
        Folded folded = foldWithOrigins(uthmani.sliced(start, i - start));
        if (!folded.text.isEmpty())
            words.push_back({start, i, std::move(folded)});
    }
    return words;
}

} // namespace

QString fold(const QString &text)
{
    return toQString(folding::fold(view(text)));
}

Folded foldWithOrigins(const QString &text)
{
    std::vector<int> origins;
    const std::u16string folded = folding::fold(view(text), &origins);
    return {toQString(folded), QList<int>(origins.begin(), origins.end())};
}

Query parseQuery(const QString &typed)
{
    Query query;
    query.phrase = fold(typed);
    query.words = query.phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The phrase keeps a repeated word, the list does not: one word typed twice leaves a single
    // entry here, so match and foldedMarks accept that query as a phrase alone.
    query.words.removeDuplicates();
    return query;
}

Match match(const Query &query, QStringView foldedText)
{
    // Every text contains an empty phrase, so an empty query counts as a phrase match here, while
    // foldedMarks gives no marks for it.
    if (foldedText.contains(query.phrase))
        return Match::phrase;
    if (query.words.size() < 2)
        return Match::none;
    for (const QString &word : query.words) {
        if (!foldedText.contains(word))
            return Match::none;
    }
    return Match::words;
}

QList<Range> foldedMarks(const Query &query, const QString &foldedText)
{
    if (query.isEmpty())
        return {};
    if (const qsizetype at = foldedText.indexOf(query.phrase); at >= 0)
        return {{at, query.phrase.size()}};
    if (query.words.size() < 2)
        return {};
    QList<Range> ranges;
    for (const QString &word : query.words) {
        if (const qsizetype at = foldedText.indexOf(word); at >= 0)
            ranges << Range{at, word.size()};
    }
    return merged(ranges);
}

QList<Range> marksInText(const Query &query, const QString &text)
{
    const Folded folded = foldWithOrigins(text);
    QList<Range> marks;
    for (const Range &r : foldedMarks(query, folded.text))
        marks << toText(r, folded.origins, text);
    return merged(marks);
}

QList<int> pairWords(const QStringList &s, const QStringList &u)
{
    const qsizetype n = s.size(), m = u.size();
    QList<int> pairs(n, -1);
    if (n == m) {
        for (qsizetype i = 0; i < n; ++i)
            pairs[i] = int(i);
        return pairs;
    }
    // Edit-distance alignment over words: one for one, two search words for one Uthmani word
    // (or the reverse), or a word left unpaired.
    constexpr double unpaired = 1.0, joined = 0.1;
    constexpr double inf = std::numeric_limits<double>::infinity();
    const auto at = [m](qsizetype i, qsizetype j) { return std::size_t(i * (m + 1) + j); };
    std::vector<double> cost(std::size_t((n + 1) * (m + 1)), inf);
    std::vector<std::pair<int, int>> step(cost.size(), {0, 0});
    cost[at(0, 0)] = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        for (qsizetype j = 0; j <= m; ++j) {
            // Each step leads to a cell further on, so a cell's cost is final when the loops reach
            // it.
            const double here = cost[at(i, j)];
            if (here == inf)
                continue;
            const auto relax = [&](int di, int dj, double c) {
                if (here + c < cost[at(i + di, j + dj)]) {
                    cost[at(i + di, j + dj)] = here + c;
                    step[at(i + di, j + dj)] = {di, dj};
                }
            };
            if (i < n && j < m)
                relax(1, 1, distance(s[i], u[j]));
            // The vocative and its noun against the one Uthmani word that joins them cost 0 + 0.1,
            // against 1.0 for leaving the vocative unpaired, so both get that word.
            if (i + 1 < n && j < m)
                relax(2, 1, distance(s[i] + s[i + 1], u[j]) + joined);
            if (i < n && j + 1 < m)
                relax(1, 2, distance(s[i], u[j] + u[j + 1]) + joined);
            if (i < n)
                relax(1, 0, unpaired);
            if (j < m)
                relax(0, 1, unpaired);
        }
    }
    // Walks back from the last cell by the steps taken. Both search words of a 2:1 step get the
    // same Uthmani word, a search word set against two gets the first of them, and a skipped one
    // keeps -1.
    for (qsizetype i = n, j = m; i > 0 || j > 0;) {
        const auto [di, dj] = step[at(i, j)];
        i -= di;
        j -= dj;
        for (int k = 0; k < di && dj > 0; ++k)
            pairs[i + k] = int(j);
    }
    return pairs;
}

QList<Range> marksInUthmani(const Query &query, const QString &searchText, const QString &uthmani)
{
    if (query.isEmpty())
        return {};
    const QString folded = fold(searchText);
    const QList<Range> found = foldedMarks(query, folded);
    if (found.isEmpty())
        return {};

    // The search text's words and where each starts in its folded text.
    const QStringList searchWords = folded.split(QLatin1Char(' '));
    QList<qsizetype> starts;
    for (qsizetype start = 0; const QString &w : searchWords) {
        starts << start;
        // The 1 is for the single space that folding leaves between words.
        start += w.size() + 1;
    }
    const std::vector<Word> words = uthmaniWords(uthmani);
    QStringList uthmaniTexts;
    for (const Word &w : words)
        uthmaniTexts << w.folded.text;
    const QList<int> pairs = pairWords(searchWords, uthmaniTexts);

    QList<Range> marks;
    for (const Range &r : found) {
        const qsizetype end = r.start + r.length;
        qsizetype first = -1, last = -1; // the stretch of the Uthmani text to mark
        for (qsizetype i = 0; i < searchWords.size(); ++i) {
            const qsizetype ws = starts[i], we = ws + searchWords[i].size();
            if (we <= r.start || ws >= end || pairs[i] < 0)
                continue;
            // A word paired with a word of a later one's pair (two words joined in one) shares it.
            const Word &w = words[std::size_t(pairs[i])];
            // Letters can be matched one for one when the words fold alike and no neighbour shares
            // the Uthmani word. For a word at 5 to 9 and a match from 6 to 12, a is 1 and b is 4,
            // so the word's first letter stays unmarked.
            const bool sameWord = w.folded.text == searchWords[i]
                                  && (i + 1 >= pairs.size() || pairs[i + 1] != pairs[i])
                                  && (i == 0 || pairs[i - 1] != pairs[i]);
            Range piece{w.start, w.end - w.start};
            if (sameWord) {
                const qsizetype a = std::max(r.start, ws) - ws;
                const qsizetype b = std::min(end, we) - ws;
                piece = toText({a, b - a}, w.folded.origins,
                               uthmani.sliced(w.start, w.end - w.start), w.start);
            }
            first = first < 0 ? piece.start : std::min(first, piece.start);
            last = std::max(last, piece.start + piece.length);
        }
        // One stretch covers all the paired words of a match, with the spaces and pause marks
        // between them; it stays unset when none of them has a partner.
        if (first >= 0)
            marks << Range{first, last - first};
    }
    return merged(marks);
}

} // namespace highlight
