/*
 * Checks the conversion of integers to Arabic-Indic digits. Each row pairs a number with its whole
 * expected string, and digits() runs once per row.
 */
#include "utils/arabic_number.h"

#include <QtTest>

#include <limits>

class TestArabicNumber : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void digits_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << QStringLiteral(u"\u0660");
        QTest::newRow("surah count") << qint64(114) << QStringLiteral(u"\u0661\u0661\u0664");
        QTest::newRow("page count") << qint64(604) << QStringLiteral(u"\u0666\u0660\u0664");
        QTest::newRow("negative") << qint64(-5) << QStringLiteral(u"-\u0665");
        QTest::newRow("no grouping")
            << qint64(1234567) << QStringLiteral(u"\u0661\u0662\u0663\u0664\u0665\u0666\u0667");
        // Uses each of the ten digits once, in a value too large for 32 bits.
        QTest::newRow("all digits")
            << qint64(9876543210)
            << QStringLiteral(u"\u0669\u0668\u0667\u0666\u0665\u0664\u0663\u0662\u0661\u0660");
        // The smallest qint64, -9223372036854775808, has no positive counterpart: the largest
        // value ends in 807, so a conversion that simply negated its input would overflow.
        QTest::newRow("min")
            << std::numeric_limits<qint64>::min()
            << QStringLiteral(
                   u"-\u0669\u0662\u0662\u0663\u0663\u0667\u0662\u0660\u0663\u0666\u0668\u0665\u0664\u0667\u0667\u0665\u0668\u0660\u0668");
    }
    void digits()
    {
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        const QString got = ArabicNumber::arabicNumber(n);
        QCOMPARE(got, expected);
        // Never the extended (Persian) digits U+06F0..U+06F9, never a Latin digit.
        for (QChar c : got) {
            // The Persian forms of many digits look the same on screen, so the code points are
            // compared.
            QVERIFY(!(c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9));
            QVERIFY(!(c >= u'0' && c <= u'9'));
        }
    }
};

QTEST_APPLESS_MAIN(TestArabicNumber)
#include "test_arabic_number.moc"
