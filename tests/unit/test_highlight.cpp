// The folding of letters and where a found query is marked in the texts as shown.
#include "utils/highlight.h"

#include <QtTest>

using highlight::Range;

namespace {

// The marked stretches of `text`, as text.
QStringList marked(const QString &text, const QList<Range> &ranges)
{
    // Positions and lengths count QString's UTF-16 units, and the stretches come out in the order
    // of `ranges`. A test that compares the result therefore checks the order of the marks as well
    // as their extent. sliced() requires every range to lie inside `text`.
    QStringList out;
    for (const Range &r : ranges)
        out << text.sliced(r.start, r.length);
    return out;
}

} // namespace

// Each test here is a pair of slots: Qt Test runs the `_data` slot to fill a table, then calls the
// slot of the same name once per row. A new case is a new row. The column names and types must
// agree with the QFETCH lines that read them.
class TestHighlight : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void foldsLetterFormsAndDropsMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("Arabic yeh, alef maksura, yeh with hamza")
            << QStringLiteral("يى ئ ی") << QStringLiteral("یی ی ی");
        QTest::newRow("Arabic kaf") << QStringLiteral("كتاب کتاب") << QStringLiteral("کتاب کتاب");
        QTest::newRow("teh marbuta, heh with yeh above")
            << QStringLiteral("رحمة رحمۀ") << QStringLiteral("رحمه رحمه");
        QTest::newRow("every alef form")
            << QStringLiteral("أ إ آ ٱ ا") << QStringLiteral("ا ا ا ا ا");
        QTest::newRow("waw with hamza") << QStringLiteral("مؤمن") << QStringLiteral("مومن");
        // The superscript alef is dropped, not turned into a full alef: ٱلرَّحْمَٰنِ becomes
        // الرحمن, not الرحمان.
        QTest::newRow("harakat, superscript alef, Quranic marks, tatweel")
            << QStringLiteral("ٱلرَّحْمَٰنِ ٱللَّـهِ قَالُوٓا۟") << QStringLiteral("الرحمن الله قالوا");
        // Dropping only the mark would leave two spaces between the words, so white space has to
        // be collapsed with the mark already out of the way.
        QTest::newRow("a pause mark standing alone goes with its space")
            << QStringLiteral("قال ۖ فلما") << QStringLiteral("قال فلما");
        // Outer white space goes entirely, and the inner run of space, tab and newline becomes one
        // space.
        QTest::newRow("white space and direction marks")
            << QStringLiteral("\u200F  ما \t\n  لا ") << QStringLiteral("ما لا");
        QTest::newRow("the verb prefix joined, with a ZWNJ")
            << QStringLiteral("می\u200Cکند") << QStringLiteral("میکند");
        // Only the space after the prefix می or نمی is removed. The spaces around و stay, so the
        // sentence keeps its other word borders.
        QTest::newRow("the verb prefix joined, with a space")
            << QStringLiteral("او می کند و نمی کند") << QStringLiteral("او میکند و نمیکند");
        // The prefix has to be recognised in its Arabic spelling too, where yeh is another
        // character than the Persian one.
        QTest::newRow("the verb prefix on an Arabic keyboard")
            << QStringLiteral("مي كند") << QStringLiteral("میکند");
    }
    // Checks a row three ways: the folded text itself, that folding it again changes nothing, and
    // that `origins` leads from each folded letter back to the letter it was made from. In "می
    // کند", folded to "میکند", the ک at index 2 must point to index 3, past the dropped space.
    void foldsLetterFormsAndDropsMarks()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        const highlight::Folded f = highlight::foldWithOrigins(text);
        QCOMPARE(f.text, folded);
        QCOMPARE(highlight::fold(folded), folded);
        // Each folded letter comes from a letter of the text that folds to it alone.
        QCOMPARE(f.origins.size(), f.text.size());
        for (qsizetype i = 0; i < f.text.size(); ++i) {
            // Spaces are left out because fold() trims outer white space: a space folded alone
            // gives an empty string, not a space.
            if (f.text.at(i) != QLatin1Char(' '))
                QCOMPARE(highlight::fold(text.at(f.origins.at(i))), QString(f.text.at(i)));
        }
    }

    // `match` is how well the whole query fits, and `marks` is what gets highlighted. The two are
    // checked separately because a query that fails as a whole can still leave marks.
    void matchesThePhraseFirstThenEveryWord_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("match");
        QTest::addColumn<QStringList>("marks");
        // In the text of the test below.
        QTest::newRow("phrase") << QStringLiteral("الله غفور") << int(highlight::Match::phrase)
                                << QStringList{QStringLiteral("ٱللَّهَ غَفُورٌ")};
        // The marks follow the text, not the query: رحيم is typed first but marked second. Each
        // word is marked at its first place only, so the الله inside وَٱللَّهُ stays unmarked.
        QTest::newRow("words in another order")
            << QStringLiteral("رحيم الله") << int(highlight::Match::words)
            << QStringList{QStringLiteral("ٱللَّهَ"), QStringLiteral("رَّحِيمٌ")};
        // One missing word makes the match `none`, yet the word that was found is still marked.
        QTest::newRow("one word missing")
            << QStringLiteral("الله حکیم") << int(highlight::Match::none)
            << QStringList{QStringLiteral("ٱللَّهَ")};
        // A mark may begin in the middle of a word. It runs on over the harakat after the last
        // matched letter, so they are not cut off from it.
        QTest::newRow("inside a word, harakat on its last letter kept")
            << QStringLiteral("فور") << int(highlight::Match::phrase)
            << QStringList{QStringLiteral("فُورٌ")};
        QTest::newRow("harakat typed") << QStringLiteral("عَلِيمٌ") << int(highlight::Match::phrase)
                                       << QStringList{QStringLiteral("عَلِيمٌ")};
    }
    void matchesThePhraseFirstThenEveryWord()
    {
        QFETCH(QString, query);
        QFETCH(int, match);
        QFETCH(QStringList, marks);
        const QString text = QStringLiteral("إِنَّ ٱللَّهَ غَفُورٌ رَّحِيمٌ وَٱللَّهُ عَلِيمٌ");
        const highlight::Query q = highlight::parseQuery(query);
        // match() is given the folded text, while marksInText() gets the text as shown, because
        // its ranges must index the shown letters.
        QCOMPARE(int(highlight::match(q, highlight::fold(text))), match);
        QCOMPARE(marked(text, highlight::marksInText(q, text)), marks);
    }

    void translationMarksLandOnTheLettersAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("inside a word")
            << QStringLiteral("به پروردگارتان بگو") << QStringLiteral("ردگار")
            << QStringList{QStringLiteral("ردگار")};
        // The ZWNJ lies inside the mark, which stays one range instead of two, and the full stop
        // after the word stays outside.
        QTest::newRow("written with a ZWNJ, typed joined")
            << QStringLiteral("او را رها نمی‌کند.") << QStringLiteral("نمیکند")
            << QStringList{QStringLiteral("نمی‌کند")};
        QTest::newRow("written with a space, typed with a ZWNJ")
            << QStringLiteral("چنین می کند") << QStringLiteral("می‌کند")
            << QStringList{QStringLiteral("می کند")};
        QTest::newRow("typed on an Arabic keyboard")
            << QStringLiteral("کتاب یکی است") << QStringLiteral("كتاب يكي")
            << QStringList{QStringLiteral("کتاب یکی")};
        // A query without a hit gives an empty list, not a list with an empty range.
        QTest::newRow("not there")
            << QStringLiteral("کتاب") << QStringLiteral("قلم") << QStringList{};
    }
    void translationMarksLandOnTheLettersAsWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QStringList, marks);
        QCOMPARE(marked(text, highlight::marksInText(highlight::parseQuery(query), text)), marks);
    }

    // The search text is the Simple text folded; the Uthmani text is what is shown.
    void uthmaniMarksFollowTheWordsOfTheSearchText_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("uthmani");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("marks");
        // The two spellings of this verse differ in word count: the search text has five words and
        // the Uthmani text four, because یا ایها is written there as one. Search words 0 and 1
        // both belong to Uthmani word 0, and each later word sits one place earlier.
        const QString s2_21 = QStringLiteral("یا ایها الناس اعبدوا ربکم");
        const QString u2_21 = QStringLiteral("يَٰٓأَيُّهَا ٱلنَّاسُ ٱعْبُدُوا۟ رَبَّكُمُ");
        QTest::newRow("letters of a word spelt alike")
            << s2_21 << u2_21 << QStringLiteral("ناس") << QStringList{QStringLiteral("نَّاسُ")};
        // The Uthmani word folds to الصلوه and the search word is الصلاه. Their letters do not
        // pair up, so the whole word is marked although the query covers only a part of it.
        QTest::newRow("a word spelt otherwise is marked whole")
            << QStringLiteral("واقیموا الصلاه") << QStringLiteral("وَأَقِيمُوا۟ ٱلصَّلَوٰةَ")
            << QStringLiteral("صلاة") << QStringList{QStringLiteral("ٱلصَّلَوٰةَ")};
        QTest::newRow("the vocative joined to its noun")
            << s2_21 << u2_21 << QStringLiteral("يا") << QStringList{QStringLiteral("يَٰٓأَيُّهَا")};
        // Search words 3 and 4 must land on Uthmani words 2 and 3. Counting words without allowing
        // for the joined pair would mark the wrong ones.
        QTest::newRow("words after the joined pair keep their place")
            << s2_21 << u2_21 << QStringLiteral("ربكم اعبدوا")
            << QStringList{QStringLiteral("ٱعْبُدُوا۟"), QStringLiteral("رَبَّكُمُ")};
        QTest::newRow("a phrase across words") << s2_21 << u2_21 << QStringLiteral("الناس اعبدوا")
                                               << QStringList{QStringLiteral("ٱلنَّاسُ ٱعْبُدُوا۟")};
        // Split at spaces, the Uthmani text has three pieces and the search text two. The lone
        // mark must not be counted, or فلما would be looked for one place too early.
        QTest::newRow("a pause mark of its own is no word")
            << QStringLiteral("قال فلما") << QStringLiteral("قَالَ ۖ فَلَمَّا") << QStringLiteral("فلما")
            << QStringList{QStringLiteral("فَلَمَّا")};
    }
    void uthmaniMarksFollowTheWordsOfTheSearchText()
    {
        QFETCH(QString, search);
        QFETCH(QString, uthmani);
        QFETCH(QString, query);
        QFETCH(QStringList, marks);
        const auto ranges =
            highlight::marksInUthmani(highlight::parseQuery(query), search, uthmani);
        QCOMPARE(marked(uthmani, ranges), marks);
    }
};

QTEST_APPLESS_MAIN(TestHighlight)
#include "test_highlight.moc"
