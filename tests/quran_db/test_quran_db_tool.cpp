// The database tool against altered copies of its real inputs. A fault in the source data
// must stop the build with a message, never ship a database with a missing or garbled ayah,
// and never damage the database of the previous build.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the database tool as a separate process on copies of its inputs, so a test can spoil a file
// without touching the source data. One test builds twice and compares the bytes. The other plants
// one textual fault per data row, puts a marker file where the output goes, and expects exit code
// 1, a fitting message and the marker unchanged. The copies made by init must be in place before
// runTool starts the tool.
const QStringList kInputs = {QStringLiteral("qurantext-uthmani.def"),
                             QStringLiteral("qurantext-simple.def"),
                             QStringLiteral("qurantext-fa.translation.def")};
const QString kMeta = QStringLiteral("quran-meta.json");
const QByteArray kPrevious = "the database of the previous build";

// A file that cannot be opened reads as empty, just like an empty one, so callers have to check
// the content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A short write counts as failure. The file is closed when f goes out of scope, before the tool is
// started.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct Run {
    // Stays -1 after a crash or a timeout, which matches neither the 0 nor the 1 the tests expect.
    int exitCode = -1;
    QByteArray stderrText;
};

} // namespace

class TestQuranDbTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void buildsTheSameBytesEveryTime();
    void refusesBadInput_data();
    void refusesBadInput();

private:
    Run runTool();
    // init does not create the out folder, so the build test also relies on the tool to make it.
    QString out() const { return m_dir->filePath(QStringLiteral("out/quran.db")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls this before every test function and every data row. Replacing m_dir deletes the
// previous folder, so a planted fault never reaches the next row.
void TestQuranDbTool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const QString &name : kInputs)
        QVERIFY(QFile::copy(QDir(QStringLiteral(QURAN_TANZIL_DIR)).filePath(name),
                            m_dir->filePath(name)));
    QVERIFY(QFile::copy(QStringLiteral(QURAN_META_JSON), m_dir->filePath(kMeta)));
}

Run TestQuranDbTool::runTool()
{
    QProcess p;
    p.start(QStringLiteral(QURAN_DB_TOOL),
            {QStringLiteral("--tanzil"), m_dir->path(), QStringLiteral("--meta"),
             m_dir->filePath(kMeta), QStringLiteral("--out"), out()});
    // The limit is two minutes. A tool that cannot be started also ends here, with the default
    // Run.
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

void TestQuranDbTool::buildsTheSameBytesEveryTime()
{
    Run first = runTool();
    QCOMPARE(first.exitCode, 0);
    const QByteArray bytes = readAll(out());
    // Also rules out an unreadable output: two missing files would both read as empty and have
    // equal hashes.
    QVERIFY(bytes.startsWith("SQLite format 3"));
    QVERIFY(!QFile::exists(out() + QStringLiteral(".tmp")));

    // A rebuild replaces the file and yields the same bytes, so the packed bundle is reproducible.
    Run second = runTool();
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(QCryptographicHash::hash(readAll(out()), QCryptographicHash::Sha256),
             QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

void TestQuranDbTool::refusesBadInput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("find"); // empty: the file is removed
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("message");

    const QString simple = QStringLiteral("qurantext-simple.def");
    const QString uthmani = QStringLiteral("qurantext-uthmani.def");
    const QString fa = QStringLiteral("qurantext-fa.translation.def");

    // The macro name ends in a Roman numeral: mmmmmm is 6000, cc 200, xxx 30 and vi 6, so 6236.
    // Turning the start of its line into a TeX comment leaves 6235 ayahs.
    QTest::newRow("last ayah missing")
        << simple << QStringLiteral("\\qt@newcmd\\qurantext@mmmmmmccxxxvi{")
        << QStringLiteral("%% ") << QStringLiteral("found 6235 ayahs");
    QTest::newRow("ayah defined twice")
        << uthmani << QStringLiteral("\\qurantext@iv{") << QStringLiteral("\\qurantext@iii{")
        << QStringLiteral("defined twice");
    // iiii adds up to 4 as well, but the only accepted spelling is iv.
    QTest::newRow("non-canonical number")
        << simple << QStringLiteral("\\qurantext@iv{") << QStringLiteral("\\qurantext@iiii{")
        << QStringLiteral("bad ayah number");
    QTest::newRow("ayah with only markers")
        << fa << QStringLiteral(u"{رحمتگر مهربان،\\qt@no")
        << QStringLiteral("{\\basmalahfa \\qt@no") << QStringLiteral("is empty");
    // Fails while the database is being written: the half-written file must go too.
    QTest::newRow("search text only harakat") << simple << QStringLiteral(u"{\\basmalah الم\\qt@no")
                                              << QStringLiteral(u"{\\basmalah ـَ\\qt@no")
                                              << QStringLiteral("empty text after normalisation");
    QTest::newRow("unknown macro")
        << uthmani << QStringLiteral(u"\\qt@no{﴿٢﴾}") << QStringLiteral(u"\\emph{x}\\qt@no{﴿٢﴾}")
        << QStringLiteral("unexpected TeX macro \\emph");
    QTest::newRow("stray brace") << simple << QStringLiteral(u"الحَمدُ") << QStringLiteral(u"الحَمدُ}")
                                 << QStringLiteral("unexpected TeX character '}'");
    QTest::newRow("comment inside an ayah")
        << fa << QStringLiteral(u"رحمتگر مهربان،") << QStringLiteral(u"رحمتگر % مهربان،")
        << QStringLiteral("unexpected TeX character '%'");
    QTest::newRow("stray fragment gone from the source")
        << fa << QStringLiteral(u"؟ عنه،] ب") << QStringLiteral(u"؟ ب")
        << QStringLiteral("no longer in the translation");
    QTest::newRow("translation file missing")
        << fa << QString() << QString() << QStringLiteral("cannot read");
    // The fourth number is the hizb; 61 is one past the last, 60.
    QTest::newRow("hizb out of range")
        << kMeta << QStringLiteral("[1,1,1,1,1]") << QStringLiteral("[1,1,1,61,1]")
        << QStringLiteral("inconsistent facts for ayah 1");
    // One ayah too many in the first surah that has 7 raises the total from 6236 to 6237.
    QTest::newRow("surah counts off")
        << kMeta << QStringLiteral("\"ayahCount\":7}") << QStringLiteral("\"ayahCount\":8}")
        << QStringLiteral("add up to 6237");
}

void TestQuranDbTool::refusesBadInput()
{
    QFETCH(QString, file);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(QString, message);

    const QString path = m_dir->filePath(file);
    if (find.isEmpty()) {
        QVERIFY(QFile::remove(path));
    } else {
        QByteArray bytes = readAll(path);
        // Only the first occurrence is changed. Offset and length are both counted in UTF-8 bytes:
        // an Arabic letter is one QChar but two bytes, so find.size() would cut too little.
        const qsizetype at = bytes.indexOf(find.toUtf8());
        QVERIFY2(at >= 0, "the fixture no longer matches the real input");
        bytes.replace(at, find.toUtf8().size(), replace.toUtf8());
        QVERIFY(writeAll(path, bytes));
    }
    // writeAll cannot create folders, and out does not exist yet.
    QVERIFY(QDir().mkpath(QFileInfo(out()).path()));
    QVERIFY(writeAll(out(), kPrevious));

    const Run run = runTool();
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.stderrText.contains(message.toUtf8()), run.stderrText.constData());
    // The marker must survive byte for byte, and no temporary file may stay beside it.
    QCOMPARE(readAll(out()), kPrevious);
    QVERIFY(!QFile::exists(out() + QStringLiteral(".tmp")));
}

QTEST_GUILESS_MAIN(TestQuranDbTool)
#include "test_quran_db_tool.moc"
