#include "heard_gaps.h"

#include <QTest>

#include <cmath>

namespace {

constexpr int rate = 44100;

// A recording built piece by piece: tones of a pitch, silence, single clicks.
class Recording {
public:
    Recording &tone(double hz, double ms, double amplitude = 10000)
    {
        const int count = samplesOf(ms);
        for (int i = 0; i < count; ++i)
            m_samples.push_back(static_cast<std::int16_t>(
                std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate))));
        return *this;
    }
    Recording &silence(double ms)
    {
        m_samples.insert(m_samples.end(), samplesOf(ms), 0);
        return *this;
    }
    Recording &click()
    {
        m_samples.push_back(20000);
        return *this;
    }
    const std::vector<std::int16_t> &samples() const { return m_samples; }

private:
    static int samplesOf(double ms) { return static_cast<int>(std::lround(ms * rate / 1000)); }
    std::vector<std::int16_t> m_samples;
};

} // namespace

Q_DECLARE_METATYPE(Recording)
Q_DECLARE_METATYPE(std::vector<double>)

class TestHeardGaps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gaps_data()
    {
        QTest::addColumn<Recording>("recording");
        QTest::addColumn<std::vector<double>>("expectedHz");
        QTest::addColumn<std::vector<double>>("gapsMs");
        const std::vector<double> two{440, 660};
        QTest::newRow("silence between two tones")
            << Recording().silence(100).tone(440, 300).silence(30).tone(660, 300).silence(100)
            << two << std::vector<double>{30};
        // A tone's zero crossings are no silence: the next tone starting at once is no gap.
        QTest::newRow("no silence at all")
            << Recording().silence(100).tone(440, 300).tone(660, 300).silence(100) << two
            << std::vector<double>{0};
        // Sound that is the same tone again is the same file, however long it stopped.
        QTest::newRow("a file that stops for a while")
            << Recording().tone(440, 200).silence(40).tone(440, 200).silence(55).tone(660, 300)
            << two << std::vector<double>{55};
        QTest::newRow("a click in the silence")
            << Recording().tone(440, 300).silence(20).click().silence(20).tone(660, 300) << two
            << std::vector<double>{40.0227};
        // A quiet tone is measured against the loudest, not against a fixed level.
        QTest::newRow("quiet tones")
            << Recording()
                   .tone(660, 300, 300)
                   .silence(12)
                   .tone(440, 300, 300)
                   .silence(80)
                   .tone(660, 300, 300)
            << std::vector<double>{660, 440, 660} << std::vector<double>{12, 80};
    }
    void gaps()
    {
        QFETCH(Recording, recording);
        QFETCH(std::vector<double>, expectedHz);
        QFETCH(std::vector<double>, gapsMs);
        const bench::HeardTones heard = bench::heardTones(recording.samples(), rate, expectedHz);
        QVERIFY2(heard.error.empty(), heard.error.c_str());
        QCOMPARE(heard.gapsMs.size(), gapsMs.size());
        // Within a sample or two: where a sine crosses the edge level in its first period.
        for (size_t i = 0; i < gapsMs.size(); ++i)
            QVERIFY2(std::abs(heard.gapsMs[i] - gapsMs[i]) < 0.1,
                     qPrintable(QStringLiteral("gap %1: %2 ms, not %3 ms")
                                    .arg(i)
                                    .arg(heard.gapsMs[i])
                                    .arg(gapsMs[i])));
    }

    void recordingsThatAreNotTheFiles_data()
    {
        QTest::addColumn<Recording>("recording");
        QTest::addColumn<std::vector<double>>("expectedHz");
        QTest::addColumn<QString>("error");
        QTest::newRow("silent") << Recording().silence(500) << std::vector<double>{440, 660}
                                << QStringLiteral("the recording is silent");
        QTest::newRow("a file missing")
            << Recording().tone(440, 300).silence(50).tone(660, 300)
            << std::vector<double>{440, 660, 440}
            << QStringLiteral("heard the tones 440 660 Hz instead of 440 660 440");
        QTest::newRow("files out of order")
            << Recording().tone(660, 300).silence(50).tone(440, 300)
            << std::vector<double>{440, 660}
            << QStringLiteral("heard the tones 660 440 Hz instead of 440 660");
        // Two files of one tone in a row could not be told from one file that stopped.
        QTest::newRow("the same tone twice expected")
            << Recording().tone(440, 300) << std::vector<double>{440, 440}
            << QStringLiteral("the expected tones must each differ from the one before");
    }
    void recordingsThatAreNotTheFiles()
    {
        QFETCH(Recording, recording);
        QFETCH(std::vector<double>, expectedHz);
        QFETCH(QString, error);
        const bench::HeardTones heard = bench::heardTones(recording.samples(), rate, expectedHz);
        QCOMPARE(QString::fromStdString(heard.error), error);
        QVERIFY(heard.gapsMs.empty());
    }
};

QTEST_GUILESS_MAIN(TestHeardGaps)
#include "test_heard_gaps.moc"
