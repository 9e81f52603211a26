// The rich text of a highlighted search result, read back through Qt's own rich text
// document: the text as it was, with exactly the found code units on the highlight colour.
#include "utils/highlight.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

const QColor colour(0x4B, 0x68, 0x16, 0x55);

struct Drawn {
    QString text;
    QList<int> highlighted; // positions drawn on the highlight colour
};

Drawn draw(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    Drawn drawn;
    drawn.text = document.toPlainText();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().background().color() != colour)
                continue;
            for (int i = 0; i < fragment.length(); ++i)
                drawn.highlighted << fragment.position() + i;
        }
    }
    return drawn;
}

QList<int> span(int start, int length)
{
    QList<int> out;
    for (int i = start; i < start + length; ++i)
        out << i;
    return out;
}

} // namespace

class TestHighlight : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void highlightsTheFirstOccurrenceOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("highlight");
        QTest::addColumn<QList<int>>("highlighted"); // empty: no rich text at all
        QTest::newRow("empty highlight") << QStringLiteral("بسم الله") << QString() << QList<int>{};
        QTest::newRow("absent") << QStringLiteral("بسم الله") << QStringLiteral("رب")
                                << QList<int>{};
        QTest::newRow("twice, first only")
            << QStringLiteral("الله لا اله الا الله") << QStringLiteral("الله") << span(0, 4);
        QTest::newRow("inside a word")
            << QStringLiteral("الرحمن الرحیم") << QStringLiteral("رحی") << span(9, 3);
        QTest::newRow("the number mark")
            << QStringLiteral("قل(١)") << QStringLiteral("(١)") << span(2, 3);
        QTest::newRow("a letter without its mark")
            << QStringLiteral("بِسْمِ") << QStringLiteral("ب") << span(0, 1);
        QTest::newRow("Arabic kaf is not keheh")
            << QStringLiteral("کتاب") << QStringLiteral("كتاب") << QList<int>{};
        QTest::newRow("markup in the text")
            << QStringLiteral("a <b>x</b> &amp; \"q\" <img src=x> b") << QStringLiteral("&amp;")
            << span(11, 5);
        QTest::newRow("white space kept")
            << QStringLiteral("یک  دو   سه") << QStringLiteral("دو   س") << span(4, 6);
    }
    void highlightsTheFirstOccurrenceOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, highlight);
        QFETCH(QList<int>, highlighted);
        const QString html = highlight::richText(text, highlight, colour);
        if (highlighted.isEmpty()) {
            QVERIFY(html.isEmpty());
            QCOMPARE(highlight::firstOccurrence(text, highlight).start, qsizetype(-1));
            return;
        }
        const Drawn drawn = draw(html);
        QCOMPARE(drawn.text, text);
        QCOMPARE(drawn.highlighted, highlighted);
    }
};

QTEST_MAIN(TestHighlight)
#include "test_highlight.moc"
