/*
 * Lets QML view tests prepare and inspect the program's real stores, blocking on the asynchronous
 * store calls so that their effect is in place when a hook returns. Most of the state lives in
 * shared singletons and so outlasts a TestHooks object; the object itself holds the snack bars
 * seen, the loopback server, the generated tones and a mark in the request log. The two audio
 * hooks share one server, created by whichever runs first, and point the program at it through
 * preference keys. A test calls serveAudio() before the playback whose paths it wants from
 * audioRequests().
 */
#include "test_hooks.h"

#include "audio_test_server.h"
#include "common/helper_methods.h"
#include "data/bookmark_manager.h"
#include "data/model/soureh_item_adapter.h"
#include "data/recent_aye_manager.h"
#include "data/repository/quran_repository.h"
#include "data/repository/setting_repository.h"
#include "platform/app_support.h"
#include "platform/preference_store.h"
#include "support/test_support.h"
#include "ui/soureh_text/playback/playback_state.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

TestHooks::TestHooks(QObject *parent) : QObject(parent)
{
    // Passing `this` as context ends the connection with the object. A change that leaves nothing
    // showing adds no entry.
    connect(&SnackBarQueue::instance(), &SnackBarQueue::currentChanged, this, [this] {
        if (SnackBarQueue::instance().showing())
            m_snackBars << SnackBarQueue::instance().current();
    });
}

// Defined here because the header only forward-declares AudioTestServer, and unique_ptr needs the
// complete type to delete it.
TestHooks::~TestHooks() = default;

SourehRef TestHooks::soureh(int id)
{
    return SourehRef(testsupport::await(quranRepository().getSourehById(id)));
}

QString TestHooks::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

void TestHooks::setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void TestHooks::saveFontSize(double size)
{
    testsupport::await(settingRepository().saveFontSize(size));
}

void TestHooks::savePlayingSoundMode(int mode)
{
    testsupport::await(settingRepository().savePlayingSoundMode(mode));
    // The reload must follow the save, so that it reads the new mode.
    testsupport::await(settingRepository().loadSetting());
}

void TestHooks::resetListening()
{
    testsupport::await(settingRepository().saveListening(
        settingdefaults::ayahRepeat, settingdefaults::pauseAfterAyah, settingdefaults::playOn));
    // Range and sleep timer belong to the playback state, not to the saved listening options, so
    // they are reset separately.
    playbackState().setRange({});
    playbackState().setSleep(0, {});
}

void TestHooks::setDarkMode(bool on)
{
    // Written straight to the preference store, past the repository, which is why a reload
    // follows.
    PreferenceStore::instance().setBool(QStringLiteral("darkMode"), on);
    testsupport::await(settingRepository().loadSetting());
}

QString TestHooks::newestRecent() const
{
    const auto recents = recentAyeManager().recentAye();
    if (recents.isEmpty())
        return {};
    return QStringLiteral("%1:%2").arg(recents.first()->chapter).arg(recents.first()->verse);
}

int TestHooks::recentCount() const
{
    return int(recentAyeManager().recentAye().size());
}

bool TestHooks::isBookmarked(int chapter, int verse) const
{
    for (const auto &item : bookmarkManager().bookmarks()) {
        if (item->chapter == chapter && item->verse == verse)
            return true;
    }
    return false;
}

void TestHooks::clearBookmarks()
{
    for (const auto &item : bookmarkManager().bookmarks())
        testsupport::await(bookmarkManager().unBookmark(item));
}

void TestHooks::holdAudioDownloads()
{
    if (!m_server)
        m_server = std::make_unique<AudioTestServer>();
    AudioTestServer::Response held;
    held.holdUntil = 1000000;
    // The same held response answers both path layouts for surah 1. A single digit completes the
    // name because the loop stops at 7: ayah 3 gives 001003.mp3.
    for (int aye = 1; aye <= 7; ++aye) {
        m_server->setResponse(QStringLiteral("/quran/torvani/00100%1.mp3").arg(aye), held);
        m_server->setResponse(QStringLiteral("/data/Alafasy_128kbps/00100%1.mp3").arg(aye), held);
    }
    // This key takes a bare host, while the archive key takes a full URL ending in a slash.
    PreferenceStore::instance().setString(QStringLiteral("recitationHost"), m_server->host());
    // Whatever the reciter, nothing leaves the loopback server.
    PreferenceStore::instance().setString(QStringLiteral("audioArchiveUrl"),
                                          QStringLiteral("http://%1/data/").arg(m_server->host()));
    PreferenceStore::instance().setString(QStringLiteral("audioFallbackUrl"), QString());
}

void TestHooks::serveAudio(int surah, int count, double seconds, int pieceMs)
{
    if (!m_server)
        m_server = std::make_unique<AudioTestServer>();
    // The length is part of the name, so a later call with the same seconds reuses the file
    // instead of running sox again.
    const QString tone = m_toneDir.filePath(QStringLiteral("tone-%1.mp3").arg(seconds));
    if (!QFileInfo::exists(tone)) {
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                   QStringLiteral("-c"), QStringLiteral("1"), tone, QStringLiteral("synth"),
                   QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
        // Also false when sox cannot be started. Without a tone there is nothing to serve, so the
        // whole test run ends here.
        if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
            qFatal("sox failed: %s", sox.readAllStandardError().constData());
    }
    AudioTestServer::Response response;
    response.body = testsupport::readFile(tone);
    // With 50 ms, 20 pieces spread one file over about a second; with 0 the response keeps its
    // default delivery.
    if (pieceMs > 0) {
        response.pieces = 20;
        response.pauseMs = pieceMs;
    }
    for (int aye = 1; aye <= count; ++aye) {
        // Surah and ayah are each padded to three digits: surah 2, ayah 5 gives 002005.mp3.
        const QString name = QStringLiteral("%1%2.mp3")
                                 .arg(surah, 3, 10, QLatin1Char('0'))
                                 .arg(aye, 3, 10, QLatin1Char('0'));
        m_server->setResponse(QStringLiteral("/data/Alafasy_128kbps/") + name, response);
        m_server->setResponse(
            QStringLiteral("/data/translations/Fooladvand_Hedayatfar_40Kbps/") + name, response);
    }
    // The archive's layout on the loopback server, for the default reciter.
    PreferenceStore::instance().setString(QStringLiteral("audioArchiveUrl"),
                                          QStringLiteral("http://%1/data/").arg(m_server->host()));
    PreferenceStore::instance().setString(QStringLiteral("audioFallbackUrl"), QString());
    // The server's log runs on across calls; this marks where the new part begins.
    m_requestsBefore = m_server->totalRequests();
}

void TestHooks::stopServingAudio()
{
    // Off, not back to the public archive: tests never leave the machine.
    PreferenceStore::instance().setString(QStringLiteral("audioArchiveUrl"), QString());
}

QStringList TestHooks::audioRequests() const
{
    // Empty before a server exists. holdAudioDownloads() does not move the mark.
    return m_server ? m_server->requests().mid(m_requestsBefore) : QStringList();
}

QString TestHooks::currentSnackBar() const
{
    return SnackBarQueue::instance().showing() ? SnackBarQueue::instance().current() : QString();
}

namespace {

SourehItemPtr ayah(int chapter, int verse)
{
    // Items are in verse order from index 0, so verse 1 is item 0.
    const SourehPtr soureh = testsupport::await(quranRepository().getSourehById(chapter));
    return testsupport::await(quranRepository().getSourehItems(soureh)).at(std::size_t(verse - 1));
}

} // namespace

void TestHooks::bookmark(int chapter, int verse, bool stamped)
{
    const SourehItemPtr item = ayah(chapter, verse);
    if (stamped) {
        testsupport::await(bookmarkManager().bookmark(item));
        return;
    }
    // The manager would stamp the item, so the unstamped record goes into the box directly, under
    // the key from savedaye::keyOf().
    item->time.reset();
    bookmarkManager().box()->put(savedaye::keyOf(*item), SourehItemAdapter::toValue(item));
}

QStringList TestHooks::bookmarks() const
{
    QStringList out;
    for (const auto &item : bookmarkManager().bookmarks())
        out << QStringLiteral("%1:%2").arg(item->chapter).arg(item->verse);
    return out;
}

void TestHooks::addRecent(int chapter, int verse)
{
    testsupport::await(recentAyeManager().addToRecent(ayah(chapter, verse)));
}

void TestHooks::clearRecents()
{
    testsupport::await(recentAyeManager().clearAll());
}

void TestHooks::saveFontSettings(const QString &qari, const QString &arabicFont,
                                 const QString &persianFont)
{
    // Works on a copy, so the other settings keep their values and the published object is not
    // altered in place. Settings must have been loaded before.
    auto info = std::make_shared<SettingInfo>(*settingChangeNotifier().value());
    info->qari = qari;
    info->arabicFont = arabicFont;
    info->persianFont = persianFont;
    testsupport::await(settingRepository().saveSetting(info));
    testsupport::await(settingRepository().loadSetting());
}

QString TestHooks::preferenceFileText() const
{
    return QString::fromUtf8(testsupport::readFile(PreferenceStore::instance().filePath()));
}

QString TestHooks::storedPreference(const QString &key) const
{
    // Parses the file on disk rather than asking the store, so a test sees what was really
    // written. An unreadable document, a missing key and a value that is not a string all give a
    // null string.
    const QJsonObject file = QJsonDocument::fromJson(preferenceFileText().toUtf8()).object();
    const QJsonValue value = file.value(QLatin1String(PreferenceStore::keyPrefix) + key);
    return value.isString() ? value.toString() : QString();
}

void TestHooks::keepSupportFile(const QString &relativePath, int bytes)
{
    const QString path = QDir(appsupport::directory()).filePath(relativePath);
    // The parent folders may not exist yet, and writing the file does not depend on the caller
    // having made them.
    QDir().mkpath(QFileInfo(path).path());
    testsupport::writeFile(path, QByteArray(bytes, 'a'));
}

bool TestHooks::supportFileExists(const QString &relativePath) const
{
    return QFileInfo::exists(QDir(appsupport::directory()).filePath(relativePath));
}
